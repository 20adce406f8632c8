#include "bitmap_region_win.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bitmaps_win.h"
#include "handles_win.h"
#include "key_colour_runs.h"

namespace {

constexpr size_t kRectsPerBatch = 800;

HRGN RegionOfRuns(const PixelRun* runs, size_t count, int width, int height) {
  std::vector<char> data(sizeof(RGNDATAHEADER) + count * sizeof(RECT));
  auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
  rgn->rdh.dwSize = sizeof(RGNDATAHEADER);
  rgn->rdh.iType = RDH_RECTANGLES;
  rgn->rdh.nCount = static_cast<DWORD>(count);
  rgn->rdh.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
  rgn->rdh.rcBound = RECT{0, 0, width, height};
  RECT* rects = reinterpret_cast<RECT*>(rgn->Buffer);
  for (size_t i = 0; i < count; ++i) rects[i] = RECT{runs[i].left, runs[i].top, runs[i].right, runs[i].bottom};
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), rgn);
}

}  // namespace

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

  // Regions are combined a batch of rectangles at a time, as large region data is refused.
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  for (size_t at = 0; at < runs.size(); at += kRectsPerBatch) {
    const size_t n = std::min(kRectsPerBatch, runs.size() - at);
    winfx::UniqueGdi batch(RegionOfRuns(runs.data() + at, n, w, h));
    if (!batch) {
      DeleteObject(result);
      return nullptr;
    }
    CombineRgn(result, result, static_cast<HRGN>(batch.get()), RGN_OR);
  }
  return result;
}
