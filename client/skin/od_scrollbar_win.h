// The skinned scroll bar control, from sections "SBContainer" and "ScrollBarEx": arrows,
// track and slider from one picture of three frames (button, track, slider) or the skin's
// colours; the slider is at least MinSliderSize long, or exactly FixedSliderSize. The pointer
// is followed by us, not by the system control, so the slider is drawn in the skin while it
// is dragged; the parent is told as by any scroll bar (WM_HSCROLL or WM_VSCROLL).
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

// Where the parts of a scroll bar lie: portable arithmetic kept beside its one user.
struct ScrollParts {
  int arrow;       // length of each arrow button
  int thumbStart;  // from the start of the bar
  int thumbLength;
};
ScrollParts LayOutScrollBar(int length, int breadth, int minimum, int maximum, int page, int pos,
                            int minSlider, int fixedSlider);
// The position a slider starting at `thumbStart` stands for (the inverse of the layout).
int ScrollPosAt(const ScrollParts& parts, int length, int minimum, int maximum, int page, int thumbStart);

class COdScrollBar : public COdCtrlBase {
 public:
  COdScrollBar();
  ~COdScrollBar() override;
  bool Dragging() const { return dragging_; }

 protected:
  void Paint(HDC dc, const RECT& rc) override;
  bool OnPointerMove(WPARAM wp, LPARAM lp) override;

 private:
  struct Geometry {
    bool vertical;
    int length;
    SCROLLINFO si;
    ScrollParts parts;
  };
  Geometry Measure() const;
  int Along(LPARAM lp, bool vertical) const;
  void Press(LPARAM lp);
  void Repeat();
  void EndPress();
  void Tell(int code, int pos = 0);

  bool dragging_ = false;
  int grip_ = 0;        // where on the slider it was taken
  int dragStart_ = 0;   // the slider's start while dragged
  int dragPos_ = 0;
  int repeatCode_ = -1;  // an arrow or the track held down
  UINT_PTR timer_ = 0;
};

}  // namespace od
