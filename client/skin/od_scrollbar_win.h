// The skinned scroll bar control, from sections "SBContainer" and "ScrollBarEx": arrows,
// track and slider from one picture of three frames (button, track, slider) or the skin's
// colours; the slider is at least MinSliderSize long, or exactly FixedSliderSize.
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

class COdScrollBar : public COdCtrlBase {
 public:
  COdScrollBar();

 protected:
  void Paint(HDC dc, const RECT& rc) override;
};

}  // namespace od
