// Our own reader of Windows bitmaps: BMP files (pictures from the network, skin pictures)
// and packed DIBs (the header and bits a clipboard or a snapshot hands over) to top-down
// 8-bit RGBA. Every read is bounded by the byte count given; unsupported or corrupt data is
// a failure, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DibImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // The colour table as RGBA entries, 2^bits of them (missing ones black), for pictures of
  // 8 bits a pixel or fewer; empty for the others.
  std::vector<uint8_t> palette;
};

// No side over 16384 and no more than 32 M pixels.
const int kDibMaxSide = 16384;
const uint32_t kDibMaxPixels = 32u * 1024 * 1024;

enum class DibResult { Ok, Truncated, BadHeader, Unsupported, TooLarge };
// For log lines: "truncated", "bad header", ...
const char* DibResultText(DibResult result);

// Pictures from the network must carry their own size; skin files are taken as they are.
enum class DibSizeField { MustMatch, Ignored };

// A BMP file: "BM", then the file's size field, which must equal `size` unless ignored.
// Uncompressed, bit-field and run-length (8 and 4 bits) forms.
DibResult DibReadBmpFile(const uint8_t* data, size_t size, DibImage* out,
                         DibSizeField sizeField = DibSizeField::MustMatch);
// A packed DIB: info header, colour table or masks, bits.
DibResult DibReadPacked(const uint8_t* data, size_t size, DibImage* out);

// True when the first bytes are "BM" and the size field equals `size`.
bool DibIsBmpFile(const uint8_t* data, size_t size);
