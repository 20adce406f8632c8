#include "key_colour_runs.h"

#include <cstddef>

uint16_t To565(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

std::vector<PixelRun> NonKeyRuns(const uint32_t* pixels, int width, int height, uint32_t keyRgb) {
  const uint16_t key = To565(keyRgb);
  std::vector<PixelRun> runs;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * width;
    for (int x = 0; x < width;) {
      while (x < width && To565(row[x]) == key) ++x;
      const int start = x;
      while (x < width && To565(row[x]) != key) ++x;
      if (x > start) runs.push_back(PixelRun{start, y, x, y + 1});
    }
  }
  return runs;
}
