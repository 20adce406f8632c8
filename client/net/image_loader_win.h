// Pictures in memory (skin images) to one bitmap: GIF, PNG and JPEG through the codec
// modules, BMP through our own reader. Transparent pixels become the skins' transparent
// colour, magenta.
#pragma once

#include <windows.h>

#include <cstddef>

// The bitmap (the caller owns it), or null: fewer than 6 bytes, a BMP whose size field
// disagrees, a module missing, or a picture its decoder refuses.
HBITMAP LoadImageFromMemory(const void* data, size_t size);

// Our drawing routine for a decoder's second bitmap: where the transparency bitmap is
// darker than half (alpha below 128) the picture takes magenta 0xFF00FF.
bool CombineTransparency(HBITMAP picture, HBITMAP transparency, int width, int height);
