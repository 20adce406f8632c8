// Skin pictures come from files anyone may replace: the reader must take any bytes.
#include <cstddef>
#include <cstdint>

#include "bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skin::BmpResult r = skin::ReadBmp(data, size);
  if (r.ok && r.image.pixels.size() != static_cast<size_t>(r.image.width) * r.image.height) __builtin_trap();
  return 0;
}
