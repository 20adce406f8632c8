// Drawing helpers for skin pictures: a picture (or a piece of it) stretched into a
// 32-bit bitmap of our own, so that shapes and painting see the very same pixels.
#pragma once

#include <windows.h>

#include <cstdint>

#include "handles_win.h"

// A top-down 32-bit bitmap whose pixels can be read directly.
class PixelBitmap {
 public:
  bool Create(int width, int height);
  HDC DC() const { return dc_.get(); }
  HBITMAP Bitmap() const { return static_cast<HBITMAP>(bitmap_.get()); }
  uint32_t Pixel(int x, int y) const { return bits_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  ~PixelBitmap();

 private:
  winfx::UniqueMemDc dc_;
  winfx::UniqueGdi bitmap_;
  HGDIOBJ previous_ = nullptr;
  const uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

// Stretches the source rectangle of picture onto dc's destination rectangle, eliminated
// pixels dropped whole (the mode every skin drawing of ours uses).
bool StretchPicture(HDC dc, int x, int y, int w, int h, HBITMAP picture, int sx, int sy, int sw, int sh);
// The same from a drawing context that holds the picture (a bitmap is selected into one at most).
bool StretchPicture(HDC dc, int x, int y, int w, int h, HDC picture, int sx, int sy, int sw, int sh);

// 0xRRGGBB of a COLORREF.
inline uint32_t RgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
