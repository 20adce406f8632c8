// The skinned dialog base: a template dialog drawn with the skin's background cut into a
// 3 x 3 grid, shaped like its picture, with its own title and title buttons. Without a skin
// name it is a plain dialog.
#pragma once

#include <windows.h>

#include <string>

#include "dialog_win.h"
#include "handles_win.h"
#include "skin_image_win.h"
#include "skin_lookup.h"
#include "title_buttons_win.h"

namespace skin {

constexpr UINT kCmdTitleClose = 29735, kCmdTitleMaximise = 29754;
constexpr LONG_PTR kSkinnedMark = 10011;  // GWLP_USERDATA of a skinned dialog
constexpr UINT kTitleFontString = 29931;

class CQVSkinDlg : public winfx::Dialog {
 public:
  // `skinName` forms the skin section "QVDLG_<name>"; "" gives a plain dialog.
  CQVSkinDlg(UINT templateId, const std::string& skinName);

  bool Skinned() const { return keys_.Skinned(); }
  int BorderWidth() const { return borderWidth_; }
  int CaptionHeight() const { return captionHeight_; }
  SIZE CellSize() const { return cell_; }
  HBRUSH ControlBrush() const { return static_cast<HBRUSH>(ctrlBrush_.get()); }
  COLORREF ControlTextColour() const { return ctrlTextColour_; }
  COLORREF TitleColour() const { return titleColour_; }
  const TitleButtonStrip& Strip() const { return strip_; }
  // The skinned client area: the client rectangle less border and caption.
  RECT SkinClientRect() const;

 protected:
  bool OnCreate() override;
  // Commands; true when handled. The base answers the title buttons' commands.
  virtual bool OnCommand(UINT id, UINT code);
  // Drawn after the background and title (dialog coordinates).
  virtual void PaintContent(HDC) {}
  const SkinKeys& Keys() const { return keys_; }
  void SetCaptionFlag(bool on) { caption_ = on; }
  // A dialog drawn from a picture of its own instead of the skin (no grid, no title strip):
  // the window loses its system frame, takes `shape` (owned from here; null: none) and the
  // picture's size; painting draws the picture, then PaintContent. The picture stays the
  // caller's. Called from OnInitDialog of a dialog made without a skin name.
  void UsePicture(HBITMAP picture, HRGN shape);

 private:
  bool LoadSkin();
  void AddSkinHandlers();
  void AddPaintHandler();
  void StripSystemFrame();
  void Reshape();
  void Paint(HDC dc);
  void PaintBackground(HDC dc, const CQVBitmap& picture, int w, int h) const;
  void ToggleMaximise();
  LRESULT HitTest(WPARAM wp, LPARAM lp);
  POINT WindowPoint(LPARAM screenPoint) const;

  SkinKeys keys_;
  CQVBitmap background_, inactiveBackground_;
  HBITMAP picture_ = nullptr;  // picture mode
  std::string backgroundPath_;
  SIZE cell_ = {0, 0};
  bool shaped_ = true, resizable_ = false, useMaximise_ = false, caption_ = true;
  winfx::UniqueGdi ctrlBrush_, titleFont_;
  COLORREF ctrlTextColour_ = RGB(255, 255, 255), titleColour_ = RGB(255, 255, 255);
  int borderWidth_ = 4, captionHeight_ = 20;
  int sysBtnRight_ = 6, sysBtnTop_ = 3;
  TitleButtonStrip strip_;
  bool active_ = true;
};

}  // namespace skin
