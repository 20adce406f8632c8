#include "bitmap_region_win.h"

#include <vector>

#include "bitmaps_win.h"
#include "key_colour_runs.h"
#include "regions_win.h"

HRGN BitmapRegion(HBITMAP bitmap, COLORREF transparent) {
  BITMAP bm;
  if (!GetObjectA(bitmap, sizeof bm, &bm)) return nullptr;
  const int w = bm.bmWidth, h = bm.bmHeight;
  BITMAPINFO info = winfx::TopDown32(w, h);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != h) return nullptr;

  const uint32_t key = (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
  const std::vector<PixelRun> runs = NonKeyRuns(pixels.data(), w, h, key);

  std::vector<RECT> rects;
  rects.reserve(runs.size());
  for (const PixelRun& r : runs) rects.push_back(RECT{r.left, r.top, r.right, r.bottom});
  return winfx::RegionFromRects(rects);
}
