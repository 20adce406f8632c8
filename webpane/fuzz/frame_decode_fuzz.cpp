// Screencast frames as Chromium's pipe brings them: base64 text first (the bytes as they come),
// then the bytes as a JPEG, twice through one decoder (the second reuses the kept memory and
// what it learnt of flat blocks) and once into a bitmap of another size. A corrupt picture may
// show what the last one left in the decoder's memory; its size must still be its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string decoded;
  Base64Decode(bytes, &decoded);

  static JpegDecoder decoder;
  FrameBitmap frame;
  std::string error;
  for (int round = 0; round < 2; ++round) {
    if (!decoder.Decode(bytes, &frame, &error)) return 0;
    if (frame.bgra.size() != static_cast<size_t>(frame.width) * frame.height * 4) __builtin_trap();
  }
  FrameBitmap other;
  other.bgra.resize(64);
  if (!decoder.Decode(bytes, &other, &error) || other.width != frame.width || other.height != frame.height ||
      other.bgra.size() != frame.bgra.size())
    __builtin_trap();
  return 0;
}
