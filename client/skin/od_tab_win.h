// The skinned tab control, from section "ODTabCtrl": tabs in the chosen and back colours,
// a bordered page with its picture, and the scroll arrows' pictures when tabs overflow.
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdTabCtrl : public COdCtrlBase {
 public:
  COdTabCtrl();

 protected:
  void Paint(HDC dc, const RECT& rc) override;
};

}  // namespace od
