// Bitmap files and packed DIBs through our own reader; the first byte picks which.
#include <cstddef>
#include <cstdint>

#include "dib_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  DibImage image;
  if (data[0] & 1) {
    DibReadPacked(data + 1, size - 1, &image);
  } else {
    DibReadBmpFile(data + 1, size - 1, &image);
  }
  return 0;
}
