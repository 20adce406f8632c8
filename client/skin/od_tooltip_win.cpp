#include "od_tooltip_win.h"

#include "od_ctrl_win.h"
#include "od_draw_win.h"

namespace od {

namespace {
constexpr int kShadow = 3, kPadX = 8, kPadY = 5;
}

COdToolTip::COdToolTip() {
  PaintWholeWith(*this, [this](HDC dc, const RECT& rc) { Paint(dc, rc); });
  On(WM_NCHITTEST, [](WPARAM, LPARAM) -> LRESULT { return HTTRANSPARENT; });
}

bool COdToolTip::ShowAt(const std::string& text, POINT at) {
  if (!hwnd_) {
    if (!RegisterWindowClass(kToolTipClass, CS_SAVEBITS)) return false;
    if (!Create(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kToolTipClass, "", WS_POPUP, 0, 0, 0, 0))
      return false;
  }
  text_ = text;
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT measure = {0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  const int w = measure.right + 2 * kPadX + kShadow, h = measure.bottom + 2 * kPadY + kShadow;
  // The window is the tip and its shadow, offset down and right; the corners they leave out
  // are not part of it.
  HRGN shape = CreateRectRgn(0, 0, w - kShadow, h - kShadow);
  HRGN shadow = CreateRectRgn(kShadow, kShadow, w, h);
  CombineRgn(shape, shape, shadow, RGN_OR);
  DeleteObject(shadow);
  SetWindowRgn(hwnd_, shape, FALSE);
  SetWindowPos(hwnd_, HWND_TOPMOST, at.x, at.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(hwnd_, nullptr, FALSE);
  return true;
}

void COdToolTip::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void COdToolTip::Paint(HDC dc, const RECT& rc) {
  const ToolTipSkin& s = ODCtrl::Skin().toolTip;
  FillSolid(dc, rc, s.colorShadow);
  const RECT body = {rc.left, rc.top, rc.right - kShadow, rc.bottom - kShadow};
  FillGradient3(dc, body, s.colorBkBegin, s.colorBkMid, s.colorBkEnd);
  FrameSolid(dc, body, s.colorBorder);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DrawTextIn(dc, text_, body, s.colorFg, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

}  // namespace od
