// Our reader of Windows bitmap files (".bmp" skin pictures): headers checked against the
// file's size, pixels decoded to 32-bit top-down rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skin {

struct BmpImage {
  int width = 0, height = 0;
  int bitCount = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, the file's colour table (8 bits or less)
  std::vector<uint32_t> pixels;   // 0x00RRGGBB, width * height, the top row first
};

struct BmpResult {
  bool ok = false;
  std::string error;  // why the file was refused
  BmpImage image;
};

// The largest picture taken (pixels), so a forged header cannot ask for gigabytes.
constexpr int64_t kMaxBmpPixels = 4096 * 4096;

BmpResult ReadBmp(const uint8_t* data, size_t size);

}  // namespace skin
