// The receive path over arbitrary server bytes: framing, decompression and the transforms that
// message 0x160 installs. The first input byte picks the read chunk size.
#include <cstddef>
#include <cstdint>

#include "wire_test_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ChunkedSource src;
  src.chunk = 1 + data[0] % 32;
  if (data[0] & 0x80) src.chunk = 65536;
  src.data.assign(data + 1, data + size);
  ReceiveHarness h;
  h.Run(src);
  return 0;
}
