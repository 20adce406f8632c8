// Skinned framed windows and dialogs, from section "ODDialog": a pop-up window (no system
// caption) drawn whole by us: title band with its pictures or gradient, title text and the
// system-menu, minimise, maximise (zoom when maximised) and close buttons at their places,
// outer edge and inner border pictures, and the client background the controls sit on.
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdFrame : public COdCtrlBase {
 public:
  COdFrame();
  enum Button { kNone = -1, kMinimise, kMaximise, kClose };
  int TitleHeight() const;
  int EdgeWidth() const;
  // The button's place in client coordinates (empty when the window has no such button).
  RECT ButtonRect(Button which) const;
  // Where children go: inside the title, edges and border.
  RECT ClientArea() const;
  HBRUSH CtlColor(HDC dc) override;

 protected:
  void Paint(HDC dc, const RECT& rc) override;

 private:
  void PaintBackground(HDC dc, const RECT& rc);
  void PaintTitle(HDC dc, const RECT& rc);
  void PaintButton(HDC dc, Button which);
  void PaintEdges(HDC dc, const RECT& rc, const Edges& e, Colour fallback);
  Button ButtonAt(POINT pt) const;
  void Press(Button which);

  Button pressed_ = kNone;
  Button hotButton_ = kNone;
  winfx::UniqueGdi brush_;
  Colour brushColour_ = 0xFFFFFFFF;
};

}  // namespace od
