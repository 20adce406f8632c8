#include "bitmap_region_win.h"

#include <vector>

HRGN BitmapRegion(HBITMAP bitmap, COLORREF transparent) {
  BITMAP bm;
  if (!GetObjectA(bitmap, sizeof bm, &bm)) return nullptr;
  const int w = bm.bmWidth, h = bm.bmHeight;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != h) return nullptr;

  const DWORD key = (GetRValue(transparent) << 16) | (GetGValue(transparent) << 8) | GetBValue(transparent);
  std::vector<RECT> runs;
  for (int y = 0; y < h; ++y) {
    const DWORD* row = &pixels[static_cast<size_t>(y) * w];
    for (int x = 0; x < w;) {
      while (x < w && (row[x] & 0xFFFFFF) == key) ++x;
      const int start = x;
      while (x < w && (row[x] & 0xFFFFFF) != key) ++x;
      if (x > start) runs.push_back(RECT{start, y, x, y + 1});
    }
  }
  std::vector<char> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
  rgn->rdh.dwSize = sizeof(RGNDATAHEADER);
  rgn->rdh.iType = RDH_RECTANGLES;
  rgn->rdh.nCount = static_cast<DWORD>(runs.size());
  rgn->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
  rgn->rdh.rcBound = RECT{0, 0, w, h};
  if (!runs.empty()) memcpy(rgn->Buffer, runs.data(), runs.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), rgn);
}
