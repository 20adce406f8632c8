#include "od_scrollbar_win.h"

#include <algorithm>

namespace od {

ScrollParts LayOutScrollBar(int length, int breadth, int minimum, int maximum, int page, int pos, int minSlider,
                            int fixedSlider) {
  ScrollParts p;
  p.arrow = std::min(breadth, length / 2);
  const int track = std::max(0, length - 2 * p.arrow);
  const int range = std::max(1, maximum - minimum + 1);
  int thumb = fixedSlider > 0 ? fixedSlider : page > 0 ? static_cast<int>(static_cast<long long>(track) * page / range) : breadth;
  thumb = std::min(track, std::max(thumb, std::max(1, minSlider)));
  const int travel = range - std::max(page, 1);
  const int room = track - thumb;
  const int at = travel > 0 ? static_cast<int>(static_cast<long long>(room) * std::min(std::max(pos - minimum, 0), travel) / travel) : 0;
  p.thumbStart = p.arrow + at;
  p.thumbLength = thumb;
  return p;
}

int ScrollPosAt(const ScrollParts& parts, int length, int minimum, int maximum, int page, int thumbStart) {
  const int range = std::max(1, maximum - minimum + 1);
  const int travel = range - std::max(page, 1);
  const int room = length - 2 * parts.arrow - parts.thumbLength;
  if (travel <= 0 || room <= 0) return minimum;
  const int at = std::min(std::max(thumbStart - parts.arrow, 0), room);
  return minimum + static_cast<int>((static_cast<long long>(at) * travel + room / 2) / room);
}

namespace {
constexpr UINT_PTR kRepeatTimer = 0x0D5B;
constexpr UINT kFirstRepeatMs = 400, kRepeatMs = 80;
}  // namespace

COdScrollBar::COdScrollBar() {
  PaintWhole();
  for (UINT m : {static_cast<UINT>(SBM_SETPOS), static_cast<UINT>(SBM_SETRANGE), static_cast<UINT>(SBM_SETSCROLLINFO),
                 static_cast<UINT>(SBM_SETRANGEREDRAW), static_cast<UINT>(WM_ENABLE)})
    RepaintAfter(m);
  auto press = [this](WPARAM, LPARAM lp) -> LRESULT {
    if (Enabled()) Press(lp);
    return 0;
  };
  On(WM_LBUTTONDOWN, press);
  On(WM_LBUTTONDBLCLK, press);
  On(WM_LBUTTONUP, [this](WPARAM, LPARAM) -> LRESULT {
    EndPress();
    return 0;
  });
  On(WM_CAPTURECHANGED, [this](WPARAM, LPARAM lp) -> LRESULT {
    if (reinterpret_cast<HWND>(lp) != hwnd_) EndPress();
    return 0;
  });
  On(WM_TIMER, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (wp != kRepeatTimer) return DefaultProc(WM_TIMER, wp, lp);
    SetTimer(hwnd_, kRepeatTimer, kRepeatMs, nullptr);
    Repeat();
    return 0;
  });
}

COdScrollBar::~COdScrollBar() {
  if (timer_ && hwnd_) KillTimer(hwnd_, kRepeatTimer);
}

COdScrollBar::Geometry COdScrollBar::Measure() const {
  const ScrollContainerSkin& s = Skin().scrollContainer;
  Geometry g = {};
  RECT rc;
  GetClientRect(hwnd_, &rc);
  g.vertical = (GetWindowLongA(hwnd_, GWL_STYLE) & SBS_VERT) != 0;
  g.si.cbSize = sizeof g.si;
  g.si.fMask = SIF_ALL;
  GetScrollInfo(hwnd_, SB_CTL, &g.si);
  g.length = g.vertical ? rc.bottom - rc.top : rc.right - rc.left;
  const int breadth = g.vertical ? rc.right - rc.left : rc.bottom - rc.top;
  g.parts = LayOutScrollBar(g.length, std::min(breadth, std::max(1, s.scrollSize)), g.si.nMin, g.si.nMax,
                            static_cast<int>(g.si.nPage), g.si.nPos, s.minSliderSize, Skin().scrollBarEx.fixedSliderSize);
  return g;
}

int COdScrollBar::Along(LPARAM lp, bool vertical) const {
  return vertical ? static_cast<short>(HIWORD(lp)) : static_cast<short>(LOWORD(lp));
}

void COdScrollBar::Tell(int code, int pos) {
  HWND parent = GetParent(hwnd_);
  if (!parent) return;
  const bool vertical = (GetWindowLongA(hwnd_, GWL_STYLE) & SBS_VERT) != 0;
  SendMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(hwnd_));
}

// A press on an arrow or the track scrolls and repeats while held; on the slider it starts a drag.
void COdScrollBar::Press(LPARAM lp) {
  const Geometry g = Measure();
  const int at = Along(lp, g.vertical);
  SetCapture(hwnd_);
  if (at >= g.parts.thumbStart && at < g.parts.thumbStart + g.parts.thumbLength) {
    dragging_ = true;
    grip_ = at - g.parts.thumbStart;
    dragStart_ = g.parts.thumbStart;
    dragPos_ = g.si.nPos;
    Invalidate();
    return;
  }
  repeatCode_ = at < g.parts.arrow                  ? SB_LINEUP
                : at >= g.length - g.parts.arrow    ? SB_LINEDOWN
                : at < g.parts.thumbStart           ? SB_PAGEUP
                                                    : SB_PAGEDOWN;
  Tell(repeatCode_);
  timer_ = SetTimer(hwnd_, kRepeatTimer, kFirstRepeatMs, nullptr);
}

void COdScrollBar::Repeat() {
  if (repeatCode_ < 0) return;
  // The track repeats only while the slider has not yet reached the pointer.
  if (repeatCode_ == SB_PAGEUP || repeatCode_ == SB_PAGEDOWN) {
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd_, &pt);
    const Geometry g = Measure();
    const int at = g.vertical ? pt.y : pt.x;
    if (repeatCode_ == SB_PAGEUP ? at >= g.parts.thumbStart : at < g.parts.thumbStart + g.parts.thumbLength) return;
  }
  Tell(repeatCode_);
}

bool COdScrollBar::OnPointerMove(WPARAM, LPARAM lp) {
  if (!dragging_) return repeatCode_ >= 0;
  const Geometry g = Measure();
  const int room = g.length - 2 * g.parts.arrow - g.parts.thumbLength;
  const int start = std::min(std::max(Along(lp, g.vertical) - grip_, g.parts.arrow), g.parts.arrow + std::max(room, 0));
  if (start == dragStart_) return true;
  dragStart_ = start;
  dragPos_ = ScrollPosAt(g.parts, g.length, g.si.nMin, g.si.nMax, static_cast<int>(g.si.nPage), start);
  Invalidate();
  UpdateWindow(hwnd_);
  Tell(SB_THUMBTRACK, dragPos_);
  return true;
}

void COdScrollBar::EndPress() {
  const bool was = dragging_ || repeatCode_ >= 0;
  if (timer_) KillTimer(hwnd_, kRepeatTimer);
  timer_ = 0;
  repeatCode_ = -1;
  if (dragging_) {
    dragging_ = false;
    Tell(SB_THUMBPOSITION, dragPos_);
  }
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (was) {
    Tell(SB_ENDSCROLL);
    Invalidate();
  }
}

void COdScrollBar::Paint(HDC dc, const RECT& rc) {
  const ScrollContainerSkin& s = Skin().scrollContainer;
  const ButtonSkin& b = Skin().button;
  const Geometry g = Measure();
  const bool vertical = g.vertical;
  const int length = g.length;
  ScrollParts parts = g.parts;
  if (dragging_) parts.thumbStart = dragStart_;  // where the pointer holds it
  auto along = [&](int from, int to) {
    return vertical ? RECT{rc.left, rc.top + from, rc.right, rc.top + to} : RECT{rc.left + from, rc.top, rc.left + to, rc.bottom};
  };
  const RECT first = along(0, parts.arrow), second = along(length - parts.arrow, length);
  const RECT track = along(parts.arrow, length - parts.arrow);
  const RECT thumb = along(parts.thumbStart, parts.thumbStart + parts.thumbLength);
  if (!DrawImageFrame(dc, track, s.scrollImageId, 1, 3)) FillGradient(dc, track, Skin().listCtrl.color3DShadow, b.colorBkOut, !vertical);
  for (const RECT& arrow : {first, second}) {
    if (!DrawImageFrame(dc, arrow, s.scrollImageId, 0, 3)) {
      FillGradient(dc, arrow, b.colorBkIn, b.colorBkOut, vertical);
      FrameSolid(dc, arrow, b.colorSolidBorder);
    }
  }
  if (!DrawImageFrame(dc, thumb, s.scrollImageId, 2, 3)) {
    FillGradient(dc, thumb, b.color3DTopLeft, b.colorSolidBorder, !vertical);
    FrameSolid(dc, thumb, b.color3DBottomRight);
  }
  // Arrow heads, pointing out of the bar.
  const Colour head = Enabled() ? b.colorFgOut : Rgb(150, 150, 150);
  for (int which = 0; which < 2; ++which) {
    const RECT& a = which ? second : first;
    const int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
      const int d = which ? 3 - i : i;  // the tip first for the first arrow
      if (vertical) FillSolid(dc, RECT{cx - d, cy - 2 + i, cx + d + 1, cy - 1 + i}, head);
      else FillSolid(dc, RECT{cx - 2 + i, cy - d, cx - 1 + i, cy + d + 1}, head);
    }
  }
}

}  // namespace od
