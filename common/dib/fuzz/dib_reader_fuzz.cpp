// Bitmap files and packed DIBs through our own reader, as pictures from the network and
// skin files anyone may replace. The first byte picks the form: bit 0 a packed DIB, bit 1 a
// file whose size field is not checked (a skin picture).
#include <cstddef>
#include <cstdint>

#include "dib_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  DibImage image;
  DibResult result;
  if (data[0] & 1) {
    result = DibReadPacked(data + 1, size - 1, &image);
  } else {
    result = DibReadBmpFile(data + 1, size - 1, &image, data[0] & 2 ? DibSizeField::Ignored : DibSizeField::MustMatch);
  }
  if (result == DibResult::Ok && image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    __builtin_trap();
  return 0;
}
