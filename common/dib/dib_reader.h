// Our own reader of Windows bitmaps: BMP files and packed DIBs (the header and bits a
// clipboard or a snapshot hands over) to top-down 8-bit RGBA. Every read is bounded by
// the byte count given; unsupported or corrupt data is a failure, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DibImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// No side over 16384 and no more than 32 M pixels.
const int kDibMaxSide = 16384;
const uint32_t kDibMaxPixels = 32u * 1024 * 1024;

enum class DibResult { Ok, Truncated, BadHeader, Unsupported, TooLarge };

// A BMP file: "BM", then the file's size field, which must equal `size`.
DibResult DibReadBmpFile(const uint8_t* data, size_t size, DibImage* out);
// A packed DIB: info header, colour table or masks, bits.
DibResult DibReadPacked(const uint8_t* data, size_t size, DibImage* out);

// True when the first bytes are "BM" and the size field equals `size`.
bool DibIsBmpFile(const uint8_t* data, size_t size);
