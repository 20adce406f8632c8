// Every picture decoder of the codec modules: the first byte picks PNG, JPEG, TGA or GIF
// (all frames, one by one), the rest is the file.
#include <cstddef>
#include <cstdint>

#include "image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t* file = data + 1;
  const size_t bytes = size - 1;
  CodecImage image;
  switch (data[0] % 4) {
    case 0:
      CodecDecode(CodecKind::Png, file, bytes, &image);
      break;
    case 1:
      CodecDecode(CodecKind::Jpeg, file, bytes, &image);
      break;
    case 2: {
      TgaInfo info;
      TgaReadInfo(file, bytes, &info);
      CodecDecode(CodecKind::Tga, file, bytes, &image);
      break;
    }
    default: {
      GifStream gif;
      if (gif.Open(file, bytes)) {
        int delay = 0;
        for (int frames = 0; frames < 64 && gif.Next(&image, &delay); ++frames) {
        }
      }
    }
  }
  return 0;
}
