// Skinned buttons: push buttons, check boxes and radio buttons, from section "ODButton".
#pragma once

#include "od_ctrl_base_win.h"

namespace od {

class COdButton : public COdCtrlBase {
 public:
  COdButton();
  enum class Kind { kPush, kCheck, kRadio };
  Kind KindOf() const;

 protected:
  void OnTaken() override;
  void Paint(HDC dc, const RECT& rc) override;

 private:
  void PaintPush(HDC dc, const RECT& rc, const ButtonSkin& s);
  void PaintMark(HDC dc, const RECT& rc, const ButtonSkin& s, bool radio);
};

}  // namespace od
