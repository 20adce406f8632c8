#include "od_static_win.h"

namespace od {

namespace {
constexpr UINT_PTR kMoveTimer = 0x0D51;
}

COdStatic::COdStatic() {
  PaintWhole();
  RepaintAfter(WM_SETTEXT);
  On(WM_TIMER, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (wp != kMoveTimer) return DefaultProc(WM_TIMER, wp, lp);
    Step();
    return 0;
  });
  On(WM_SETCURSOR, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const StaticSkin& s = Skin().statics;
    if (HCURSOR cursor = ODCtrl::Cursor(Hot() ? s.focusCursor : s.normalCursor)) {
      SetCursor(cursor);
      return TRUE;
    }
    return DefaultProc(WM_SETCURSOR, wp, lp);
  });
  On(WM_NCHITTEST, [](WPARAM, LPARAM) -> LRESULT { return HTCLIENT; });  // hot even without SS_NOTIFY
  On(WM_LBUTTONUP, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (link_) SetVisited(true);
    return DefaultProc(WM_LBUTTONUP, wp, lp);
  });
}

COdStatic::~COdStatic() {
  if (timer_ && hwnd_) KillTimer(hwnd_, kMoveTimer);
}

void COdStatic::SetMoving(bool on, int stepMs) {
  moving_ = on;
  if (!hwnd_) return;
  if (on) {
    timer_ = SetTimer(hwnd_, kMoveTimer, static_cast<UINT>(stepMs), nullptr);
  } else if (timer_) {
    KillTimer(hwnd_, kMoveTimer);
    timer_ = 0;
    offset_ = 0;
  }
  Invalidate();
}

void COdStatic::Step() {
  if (Hot() && Skin().statics.txtMovStopOnFocus) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  if (++offset_ > rc.right + textWidth_) offset_ = 0;
  Invalidate();
}

void COdStatic::Paint(HDC dc, const RECT& rc) {
  const StaticSkin& s = Skin().statics;
  // BkMode: 0 gradient, 1 picture, 2 the parent's background.
  if (s.bkMode == 2) {
    PaintParentBackground(dc, rc);
  } else if (s.bkMode != 1 || !DrawImage(dc, rc, s.bkImg, Fit::kStretch)) {
    FillGradient(dc, rc, s.bkStartColor, s.bkEndColor, false);
  }
  if (s.borderWidth > 0) FrameSolid(dc, rc, s.borderColor, s.borderWidth);
  const TxtMovSkin& c = s.txtMov;
  const Colour colour = link_ ? (Hot() ? c.linkerFocusColor : visited_ ? c.visitedColor : c.linkerColor)
                              : (Hot() ? c.focusColor : c.normalColor);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd_, nullptr));
  const std::string text = Text();
  SIZE extent = {0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  textWidth_ = extent.cx;
  RECT place = rc;
  InflateRect(&place, -4, 0);
  if (moving_) {
    place.left = rc.right - offset_;
    place.right = place.left + textWidth_ + 1;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rc.left + s.borderWidth, rc.top, rc.right - s.borderWidth, rc.bottom);
    DrawTextIn(dc, text, place, colour, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
  } else if (text.find_first_of("\r\n") != std::string::npos) {
    // Lines of their own: the block is centred top to bottom.
    RECT block = place;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &block, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int h = block.bottom - block.top;
    if (h < place.bottom - place.top) place.top += (place.bottom - place.top - h) / 2;
    DrawTextIn(dc, text, place, colour, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    return;
  } else {
    DrawTextIn(dc, text, place, colour, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (link_) {
    // Underlined as links are.
    const int y = (rc.top + rc.bottom + extent.cy) / 2;
    FillSolid(dc, RECT{place.left, y, place.left + textWidth_, y + 1}, colour);
  }
  SelectObject(dc, old);
}

}  // namespace od
