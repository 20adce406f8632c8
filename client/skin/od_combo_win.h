// The skinned combo box, from section "ODComboBox" (read once for the box and once for its
// list): a drop-down list (CBS_DROPDOWNLIST with CBS_OWNERDRAWFIXED and CBS_HASSTRINGS)
// drawn with the skin's colour and drop-button pictures.
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdComboBox : public COdCtrlBase {
 public:
  COdComboBox();
  bool DrawItem(const DRAWITEMSTRUCT& item) override;
  bool MeasureItem(MEASUREITEMSTRUCT* item) override;

 protected:
  void Paint(HDC dc, const RECT& rc) override;
};

}  // namespace od
