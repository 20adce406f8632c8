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
  // A button that sits on a picture (WS_EX_TRANSPARENT) takes the skin's TransBtn* pictures
  // (each falls back to its ImageBtn* one).
  bool Transparent() const;

 protected:
  void OnTaken() override;
  void Paint(HDC dc, const RECT& rc) override;

 private:
  void PaintPush(HDC dc, const RECT& rc, const ButtonSkin& s);
  void PaintMark(HDC dc, const RECT& rc, const ButtonSkin& s, bool radio);
  void PaintFocus(HDC dc, const RECT& rc, Colour colour);
  // One frame of the face alone, nothing under it; false when there is no picture to draw.
  bool DrawFace(HDC dc, const RECT& rc, int frame);
  // With DefaultMakeIrregular, a push button's window takes the shape of its face.
  void Shape(const RECT& rc);

  HBITMAP picture_ = nullptr;
  int pictureFrames_ = 1;
  // What the window's shape was made from; rebuilt when any of it changes.
  struct ShapeKey {
    unsigned generation;
    HBITMAP picture;
    LONG w, h;
    bool transparent;
    bool operator==(const ShapeKey& o) const {
      return generation == o.generation && picture == o.picture && w == o.w && h == o.h && transparent == o.transparent;
    }
  } shapeKey_ = {0, nullptr, 0, 0, false};
  bool shaped_ = false;
};

}  // namespace od
