// The skinned progress bar, from section "ODProgress": a gradient or picture bar, blocks,
// or a picture that grows with the position; horizontal or vertical; the percentage on it.
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdProgress : public COdCtrlBase {
 public:
  COdProgress();
  // Overrides the skin's mode for this bar (-1: the skin's): 0 bar, 1 blocks, 2 growing picture.
  void SetMode(int mode) { mode_ = mode; Invalidate(); }
  void ShowText(bool on) { text_ = on; Invalidate(); }

 protected:
  void Paint(HDC dc, const RECT& rc) override;

 private:
  void PaintBlocks(HDC dc, const RECT& inner, double fraction, bool vertical, const ProgressSkin& s);

  int mode_ = -1;
  bool text_ = true;
};

}  // namespace od
