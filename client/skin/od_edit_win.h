// The skinned edit box, from section "ODEdit": its colours, selection colours, background
// (colour, picture or the parent's), border, password character or picture, and a context
// menu with the skin's five texts.
#pragma once

#include "od_ctrl_base_win.h"
#include "od_menu_win.h"

namespace od {

class COdEdit : public COdCtrlBase {
 public:
  COdEdit();
  HBRUSH CtlColor(HDC dc) override;
  // The context menu's commands, as the menu gives them.
  enum Command { kCut = 1, kCopy, kPaste, kClear, kSelectAll };
  void RunCommand(int command);

 protected:
  void OnTaken() override;

 private:
  void PaintBorder();
  void PaintInto(DibCanvas& canvas);
  void PaintPasswordPicture(HDC dc, const RECT& rc);
  void ShowMenu(POINT at);
  void ColourCaret();

  winfx::UniqueGdi brush_;
  Colour brushColour_ = 0xFFFFFFFF;
  // While the system edit paints for us it is given marker colours to paint in.
  bool marking_ = false;
  Colour markPaper_ = 0, markInk_ = 0;
  COdMenu menu_;
  winfx::UniqueGdi caret_;
};

}  // namespace od
