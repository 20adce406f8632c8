// The skinned tool tip: a small top-most window with a three-stop gradient, a border and a
// shadow, showing one line of text.
#pragma once

#include <windows.h>

#include <string>

#include "wnd_win.h"

namespace od {

constexpr char kToolTipClass[] = "ODToolTip";

class COdToolTip : public winfx::Wnd {
 public:
  COdToolTip();
  // At a screen point; the window is made on first use.
  bool ShowAt(const std::string& text, POINT at);
  void Hide();
  const std::string& ShownText() const { return text_; }

 private:
  void Paint(HDC dc, const RECT& rc);

  std::string text_;
};

}  // namespace od
