#include "corner_region_win.h"

#include <algorithm>

#include "frame_geometry.h"
#include "skin_draw_win.h"

namespace {

// Adds to `cut` the key-coloured pixels of the corner box whose top-left is (x0, y0).
bool CutCorner(HRGN cut, HDC picture, SIZE source, uint32_t key, int x0, int y0, int size, int width, int height) {
  PixelBitmap corner;
  if (!corner.Create(size, size)) return false;
  if (!StretchPicture(corner.DC(), -x0, -y0, width, height, picture, 0, 0, source.cx, source.cy)) return false;
  GdiFlush();
  for (int y = 0; y < size && y0 + y < height; ++y) {
    for (int x = 0; x < size && x0 + x < width;) {
      while (x < size && x0 + x < width && corner.Pixel(x, y) != key) ++x;
      const int start = x;
      while (x < size && x0 + x < width && corner.Pixel(x, y) == key) ++x;
      if (x > start) {
        HRGN run = CreateRectRgn(x0 + start, y0 + y, x0 + x, y0 + y + 1);
        CombineRgn(cut, cut, run, RGN_OR);
        DeleteObject(run);
      }
    }
  }
  return true;
}

}  // namespace

HRGN CornerRegion(HDC picture, int band, COLORREF colour, int width, int height, int pictureWidth,
                  int pictureHeight) {
  if (width <= 0 || height <= 0) return nullptr;
  const SIZE source = {pictureWidth > 0 ? pictureWidth : kDesignWidth, pictureHeight > 0 ? pictureHeight : kDesignHeight};
  const int size = band + 1;  // 0..band from each edge
  const uint32_t key = RgbOf(colour);
  HRGN cut = CreateRectRgn(0, 0, 0, 0);
  const int xs[2] = {0, std::max(0, width - band)}, ys[2] = {0, std::max(0, height - band)};
  for (int y0 : ys) {
    for (int x0 : xs) {
      if (!CutCorner(cut, picture, source, key, x0, y0, size, width, height)) {
        DeleteObject(cut);
        return nullptr;
      }
    }
  }
  HRGN shape = CreateRectRgn(0, 0, width, height);
  CombineRgn(shape, shape, cut, RGN_XOR);
  DeleteObject(cut);
  return shape;
}

void ApplyCornerRegion(HWND window, HDC picture, int band, COLORREF colour, int width, int height) {
  HRGN shape = CornerRegion(picture, band, colour, width, height);
  if (!shape) return;
  // Setting an equal shape again would only repaint the window (and paint sets it again).
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  const bool same = GetWindowRgn(window, current) != ERROR && EqualRgn(current, shape);
  DeleteObject(current);
  if (same) {
    DeleteObject(shape);
    return;
  }
  SetWindowRgn(window, shape, TRUE);  // the window owns the shape now
}
