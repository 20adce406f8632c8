// Device-independent bitmaps as this code draws and reads them.
#pragma once

#include <windows.h>

namespace winfx {

// The header of a width x height bitmap of 32 bits a pixel (B, G, R, unused), the top row
// first; rows are width * 4 bytes, no padding.
inline BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace winfx
