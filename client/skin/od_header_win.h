// The skinned header of a list control, from section "ODHeaderCtrl": its picture (or the
// list's 3D colours), column texts and two-tone dividers.
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdHeader : public COdCtrlBase {
 public:
  COdHeader();

 protected:
  void Paint(HDC dc, const RECT& rc) override;
};

}  // namespace od
