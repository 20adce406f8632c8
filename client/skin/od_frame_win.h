// Skinned framed windows and dialogs, from section "ODDialog": a pop-up window (no system
// caption) drawn whole by us: title band with its pictures or gradient, title text (standing,
// or travelling across the band at TitleMove pixels a step) and the
// system-menu, minimise, maximise (zoom when maximised) and close buttons at their places,
// outer edge and inner border pictures, and the client background the controls sit on.
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdFrame : public COdCtrlBase {
 public:
  COdFrame();
  ~COdFrame() override;
  // How far the moving title has travelled, in hundredths of a pixel (0 when it stands).
  int TitleOffset() const { return titleOffset_; }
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
  void StepTitle();

  Button pressed_ = kNone;
  Button hotButton_ = kNone;
  winfx::UniqueGdi brush_;
  Colour brushColour_ = 0xFFFFFFFF;
  UINT_PTR titleTimer_ = 0;
  int titleOffset_ = 0, titleTextWidth_ = 0, titleRoom_ = 0;
};

}  // namespace od
