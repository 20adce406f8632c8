// The skinned push button: a strip of four frames (normal, hover, pressed, disabled), or of
// five whose fifth is the button's shape; it takes over a button of a dialog.
#pragma once

#include <windows.h>

#include <string>

#include "skin_image_win.h"
#include "skin_lookup.h"
#include "wnd_win.h"

namespace skin {

class CCoolButton : public winfx::Wnd {
 public:
  // The picture from `imageKey` (the dialog's section, "QVDLG", then "dlgbutton.bmp"). When it
  // cannot be loaded the button stays a plain button and false is returned.
  bool SubclassDlgItem(HWND dialog, int id, const SkinKeys& keys, const std::string& imageKey);
  void SetHighlight(bool on);
  bool Shaped() const { return fiveFrames_; }
  // 3 disabled; 1 pointer over it (2 with the left button held) or highlighted; else 0.
  int FrameToDraw() const;

  bool DrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  CQVBitmap image_;
  bool fiveFrames_ = false, highlight_ = false, tracking_ = false;
  int frameWidth_ = 0, frameHeight_ = 0;
};

}  // namespace skin
