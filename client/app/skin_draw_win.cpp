#include "skin_draw_win.h"

#include "bitmaps_win.h"

bool PixelBitmap::Create(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info = winfx::TopDown32(width, height);
  void* bits = nullptr;
  dc_.reset(CreateCompatibleDC(nullptr));
  bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dc_ || !bitmap_ || !bits) return false;
  previous_ = SelectObject(dc_.get(), bitmap_.get());
  bits_ = static_cast<const uint32_t*>(bits);
  width_ = width;
  height_ = height;
  return true;
}

PixelBitmap::~PixelBitmap() {
  if (previous_) SelectObject(dc_.get(), previous_);
}

bool StretchPicture(HDC dc, int x, int y, int w, int h, HBITMAP picture, int sx, int sy, int sw, int sh) {
  winfx::UniqueMemDc source(CreateCompatibleDC(dc));
  if (!source) return false;
  HGDIOBJ previous = SelectObject(source.get(), picture);
  if (!previous) return false;  // held by another drawing context
  const bool ok = StretchPicture(dc, x, y, w, h, source.get(), sx, sy, sw, sh);
  SelectObject(source.get(), previous);
  return ok;
}

bool StretchPicture(HDC dc, int x, int y, int w, int h, HDC picture, int sx, int sy, int sw, int sh) {
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  const BOOL ok = StretchBlt(dc, x, y, w, h, picture, sx, sy, sw, sh, SRCCOPY);
  SetStretchBltMode(dc, mode);
  return ok != FALSE;
}
