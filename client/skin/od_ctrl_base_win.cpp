#include "od_ctrl_base_win.h"

#include <vector>

#include "od_tooltip_win.h"

namespace od {

COdCtrlBase::COdCtrlBase() {
  On(WM_MOUSEMOVE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (!hot_) {
      hot_ = true;
      TrackLeave();
      OnHotChanged();
      if (tip_ && !tipText_.empty()) {
        RECT rc;
        GetWindowRect(hwnd_, &rc);
        tip_->ShowAt(tipText_, POINT{rc.left + 8, rc.bottom + 4});
      }
    }
    if (OnPointerMove(wp, lp)) return 0;
    return DefaultProc(WM_MOUSEMOVE, wp, lp);
  });
  On(WM_MOUSELEAVE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    tracking_ = false;
    hot_ = false;
    OnHotChanged();
    if (tip_) tip_->Hide();
    return DefaultProc(WM_MOUSELEAVE, wp, lp);
  });
}

COdCtrlBase::~COdCtrlBase() {
  if (!hwnd_ || !IsWindow(hwnd_)) return;
  HWND hwnd = hwnd_;
  if (previousProc_) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
  previousProc_ = nullptr;
  UnbindHandle();
  ::DestroyWindow(hwnd);
}

bool COdCtrlBase::Take(HWND hwnd) {
  if (!hwnd) return false;
  Wnd* owner = FromHandle(hwnd);
  if (owner && owner != this) return false;  // another object has it
  if (!owner) Attach(hwnd);
  OnTaken();
  Invalidate();
  return true;
}

void COdCtrlBase::ForceHot(bool on) {
  forcedHot_ = on;
  OnHotChanged();
}

void COdCtrlBase::SetTip(COdToolTip* tip, const std::string& text) {
  tip_ = tip;
  tipText_ = text;
}

void COdCtrlBase::TrackLeave() {
  if (tracking_) return;
  TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, hwnd_, 0};
  tracking_ = TrackMouseEvent(&tme) != FALSE;
}

void COdCtrlBase::PaintWhole() {
  PaintWholeWith(*this, [this](HDC dc, const RECT& rc) { Paint(dc, rc); });
}

void COdCtrlBase::RepaintAfter(UINT message) {
  On(message, [this, message](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT result = DefaultProc(message, wp, lp);
    if (hwnd_) {
      InvalidateRect(hwnd_, nullptr, FALSE);
      UpdateWindow(hwnd_);
    }
    return result;
  });
}

void COdCtrlBase::PaintParentBackground(HDC dc, const RECT& rc) {
  HWND parent = GetParent(hwnd_);
  HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(
                              SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(hwnd_)))
                        : nullptr;
  FillRect(dc, &rc, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  if (!parent) return;
  // A parent that draws itself (a framed dialog) paints its part under us.
  POINT origin = {0, 0};
  MapWindowPoints(hwnd_, parent, &origin, 1);
  POINT old;
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, &old);
  SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

std::string COdCtrlBase::Text() const {
  const int n = GetWindowTextLengthA(hwnd_);
  std::vector<char> text(n + 1);
  GetWindowTextA(hwnd_, text.data(), n + 1);
  return text.data();
}

HFONT COdCtrlBase::SkinFont(const std::string& description) {
  if (description != fontDescription_ || fontGeneration_ != ODCtrl::Generation()) {
    fontDescription_ = description;
    fontGeneration_ = ODCtrl::Generation();
    font_.reset(CreateSkinFont(description));
  }
  return ControlFont(hwnd_, static_cast<HFONT>(font_.get()));
}

}  // namespace od
