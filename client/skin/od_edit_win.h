// The skinned edit box, from section "ODEdit": its colours, border, password character or
// picture, and a context menu with the skin's five texts.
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
  void PaintPasswordPicture();
  void ShowMenu(POINT at);
  void ColourCaret();

  winfx::UniqueGdi brush_;
  Colour brushColour_ = 0xFFFFFFFF;
  COdMenu menu_;
  winfx::UniqueGdi caret_;
};

}  // namespace od
