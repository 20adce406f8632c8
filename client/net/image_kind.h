// Which decoder a picture in memory goes to, from its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ImageKind {
  TooShort,  // fewer than 6 bytes: refused before any module is asked
  Gif,       // "GIF87a" / "GIF89a"
  Png,       // bytes 2-6 "PNG\r\n"
  Bmp,       // "BM" with a size field equal to the byte count
  BadBmp,    // "BM" whose size field disagrees: refused
  Jpeg,      // anything else
};

ImageKind SniffImageKind(const uint8_t* data, size_t size);
