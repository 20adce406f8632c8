// The skinned static text, from section "ODStatic": gradient or picture background, border,
// and text that can move across it (stopping under the pointer) or act as a link.
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdStatic : public COdCtrlBase {
 public:
  COdStatic();
  ~COdStatic() override;
  // Text that scrolls from right to left, one pixel every `stepMs`.
  void SetMoving(bool on, int stepMs = 30);
  bool Moving() const { return moving_; }
  int Offset() const { return offset_; }
  // A link: its colours, and "visited" once clicked.
  void SetLink(bool on) { link_ = on; }
  void SetVisited(bool on) { visited_ = on; Invalidate(); }

 protected:
  void Paint(HDC dc, const RECT& rc) override;

 private:
  void Step();

  bool moving_ = false, link_ = false, visited_ = false;
  int offset_ = 0, textWidth_ = 0;
  UINT_PTR timer_ = 0;
};

}  // namespace od
