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

COdScrollBar::COdScrollBar() {
  PaintWhole();
  for (UINT m : {static_cast<UINT>(SBM_SETPOS), static_cast<UINT>(SBM_SETRANGE), static_cast<UINT>(SBM_SETSCROLLINFO),
                 static_cast<UINT>(SBM_SETRANGEREDRAW), static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_LBUTTONUP),
                 static_cast<UINT>(WM_ENABLE)})
    RepaintAfter(m);
}

void COdScrollBar::Paint(HDC dc, const RECT& rc) {
  const ScrollContainerSkin& s = Skin().scrollContainer;
  const ButtonSkin& b = Skin().button;
  const bool vertical = (GetWindowLongA(hwnd_, GWL_STYLE) & SBS_VERT) != 0;
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(hwnd_, SB_CTL, &si);
  const int length = vertical ? rc.bottom - rc.top : rc.right - rc.left;
  const int breadth = vertical ? rc.right - rc.left : rc.bottom - rc.top;
  const ScrollParts parts = LayOutScrollBar(length, std::min(breadth, std::max(1, s.scrollSize)), si.nMin, si.nMax,
                                            static_cast<int>(si.nPage), si.nPos, s.minSliderSize,
                                            Skin().scrollBarEx.fixedSliderSize);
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
