// Skinned buttons: push buttons, check boxes and radio buttons, from section "ODButton".
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdButton : public COdCtrlBase {
 public:
  COdButton();
  enum class Kind { kPush, kCheck, kRadio };
  Kind KindOf() const;
  // A push button drawn from its owner's picture of `frames` frames side by side (normal,
  // pointer over, pressed, disabled) instead of the skin's, the label being in the picture;
  // the button takes one frame's size. The bitmap stays its owner's; null goes back to the
  // skin's look.
  void SetPicture(HBITMAP picture, int frames);
  // The frame drawn now: 3 disabled, 2 pressed, 1 pointer over, else 0.
  int StateFrame() const;

 protected:
  void OnTaken() override;
  void Paint(HDC dc, const RECT& rc) override;

 private:
  void PaintPush(HDC dc, const RECT& rc, const ButtonSkin& s);
  void PaintMark(HDC dc, const RECT& rc, const ButtonSkin& s, bool radio);
  void PaintFocus(HDC dc, const RECT& rc, Colour colour);

  HBITMAP picture_ = nullptr;
  int pictureFrames_ = 1;
};

}  // namespace od
