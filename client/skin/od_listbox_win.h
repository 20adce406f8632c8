// The skinned list box, from section "ODListBox": an owner-drawn list (LBS_OWNERDRAWFIXED
// with LBS_HASSTRINGS) with its colours, the item under the pointer in the hot colour.
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdListBox : public COdCtrlBase {
 public:
  COdListBox();
  bool DrawItem(const DRAWITEMSTRUCT& item) override;
  bool MeasureItem(MEASUREITEMSTRUCT* item) override;
  HBRUSH CtlColor(HDC dc) override;
  int HotItem() const { return hotItem_; }
  static constexpr int kItemHeight = 20;

 protected:
  void OnTaken() override;
  void OnHotChanged() override;

 private:
  int hotItem_ = -1;
  winfx::UniqueGdi brush_;
  Colour brushColour_ = 0xFFFFFFFF;
};

// The framed-window border around a list (section "ODNcMgrWnd"), drawn over its edge.
void PaintNcBorder(HWND hwnd);

}  // namespace od
