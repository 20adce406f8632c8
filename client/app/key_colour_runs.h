// The pixel runs of a picture that are not its key colour, compared at 16-bit 5-6-5
// precision: what a window shape keeps of a skin picture.
#pragma once

#include <cstdint>
#include <vector>

// 0xRRGGBB reduced to 5-6-5 (the low bits dropped).
uint16_t To565(uint32_t rgb);

struct PixelRun {
  int left, top, right, bottom;  // one row high
};

// Rows of `width` 0x00RRGGBB pixels (top row first); every horizontal run whose
// 5-6-5 value differs from the key's, row by row, left to right.
std::vector<PixelRun> NonKeyRuns(const uint32_t* pixels, int width, int height, uint32_t keyRgb);
