#include "od_progress_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

namespace od {

COdProgress::COdProgress() {
  PaintWhole();
  for (UINT m : {static_cast<UINT>(PBM_SETPOS), static_cast<UINT>(PBM_DELTAPOS), static_cast<UINT>(PBM_STEPIT),
                 static_cast<UINT>(PBM_SETRANGE), static_cast<UINT>(PBM_SETRANGE32)})
    RepaintAfter(m);
}

void COdProgress::Paint(HDC dc, const RECT& rc) {
  const ProgressSkin& s = Skin().progress;
  const bool vertical = (GetWindowLongA(hwnd_, GWL_STYLE) & PBS_VERTICAL) != 0;
  const int low = static_cast<int>(SendMessageA(hwnd_, PBM_GETRANGE, TRUE, 0));
  const int high = static_cast<int>(SendMessageA(hwnd_, PBM_GETRANGE, FALSE, 0));
  const int pos = static_cast<int>(SendMessageA(hwnd_, PBM_GETPOS, 0, 0));
  const double fraction = high > low ? std::max(0.0, std::min(1.0, double(pos - low) / (high - low))) : 0.0;

  if (!DrawImage(dc, rc, vertical ? s.vertBkImg : s.bkImg, Fit::kStretch)) FillSolid(dc, rc, s.bkgndColor);
  RECT inner = rc;
  const int border = std::max(0, s.borderWidth);
  InflateRect(&inner, -border, -border);
  // The filled part: from the left, or from the bottom when vertical.
  RECT bar = inner;
  if (vertical) bar.top = inner.bottom - static_cast<int>((inner.bottom - inner.top) * fraction + 0.5);
  else bar.right = inner.left + static_cast<int>((inner.right - inner.left) * fraction + 0.5);

  const int mode = mode_ >= 0 ? mode_ : s.prgMode;
  if (mode == 1) {
    PaintBlocks(dc, inner, fraction, vertical, s);
  } else if (mode == 2 && ODCtrl::Image(vertical ? s.vertGrowImg : s.growImg)) {
    // The whole picture laid over the bar, shown as far as the position reaches.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
    DrawImage(dc, inner, vertical ? s.vertGrowImg : s.growImg, Fit::kStretch);
    RestoreDC(dc, saved);
  } else if (bar.right > bar.left && bar.bottom > bar.top) {
    if (!DrawImage(dc, bar, vertical ? s.vertBarImg : s.barImg, Fit::kStretch))
      FillGradient(dc, bar, vertical ? s.barEndColor : s.barStartColor, vertical ? s.barStartColor : s.barEndColor,
                   vertical);
  }
  if (border > 0) FrameSolid(dc, rc, s.borderColor, border);

  if (text_ && !vertical) {
    char percent[8];
    std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(fraction * 100 + 0.5));
    HGDIOBJ old = SelectObject(dc, SkinFont(s.textFont));
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (mode == 1) {
      // Over blocks and gaps alike: the text colour on a dark shadow.
      RECT shadow = inner;
      OffsetRect(&shadow, 1, 1);
      DrawTextIn(dc, percent, shadow, Rgb(0, 0, 0), format);
      DrawTextIn(dc, percent, inner, s.textColor, format);
      SelectObject(dc, old);
      return;
    }
    // The text takes the bar's colour where it lies on the bar.
    int saved = SaveDC(dc);
    ExcludeClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
    DrawTextIn(dc, percent, inner, s.textColor, format);
    RestoreDC(dc, saved);
    saved = SaveDC(dc);
    IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
    DrawTextIn(dc, percent, inner, s.textOnBarColor, format);
    RestoreDC(dc, saved);
    SelectObject(dc, old);
  }
}

// BlockCount blocks with BlockSpace between them; those the position reached are lit
// (their picture's second half, or the HI colours). BlockFill 0 draws only their edges.
void COdProgress::PaintBlocks(HDC dc, const RECT& inner, double fraction, bool vertical, const ProgressSkin& s) {
  const int count = std::max(1, std::min(s.blockCount, 200));
  const int space = std::max(0, s.blockSpace);
  const int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
  const int size = std::max(1, (length - space * (count + 1)) / count);
  const int lit = static_cast<int>(count * fraction + (s.blockSmooth ? 0.5 : 0.0));
  const int image = vertical ? s.vertBlockImg : s.blockImg;
  for (int i = 0; i < count; ++i) {
    const int at = space + i * (size + space);
    RECT block = inner;
    if (vertical) {
      block.bottom = inner.bottom - at;
      block.top = block.bottom - size;
    } else {
      block.left = inner.left + at;
      block.right = block.left + size;
    }
    InflateRect(&block, 0, vertical ? 0 : -space);
    if (vertical) InflateRect(&block, -space, 0);
    const bool on = i < lit;
    if (DrawImageFrame(dc, block, image, on ? 1 : 0, 2)) continue;
    if (s.blockFill) FillGradient(dc, block, on ? s.blockFaceHIColor : s.blockFaceColor, on ? s.blockEdgeHIColor : s.blockFaceColor, !vertical);
    FrameSolid(dc, block, on ? s.blockEdgeHIColor : s.blockEdgeColor);
  }
}

}  // namespace od
