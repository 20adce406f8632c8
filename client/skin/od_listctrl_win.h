// The skinned list control, from section "ODListCtrl": a report view (LVS_REPORT with
// LVS_OWNERDRAWFIXED) whose rows are drawn with the skin's colours and grid, under a skinned
// header, in a sunken frame whose shadowed top and left sides are the skin's pictures.
#pragma once

#include "od_ctrl_base_win.h"
#include "od_header_win.h"

namespace od {

class COdListCtrl : public COdCtrlBase {
 public:
  COdListCtrl();
  bool DrawItem(const DRAWITEMSTRUCT& item) override;
  COdHeader& Header() { return header_; }

 protected:
  void OnTaken() override;
  void PaintEdges();

 private:
  COdHeader header_;
};

}  // namespace od
