#include "image_kind.h"

#include <cstring>

#include "dib_reader.h"

ImageKind SniffImageKind(const uint8_t* data, size_t size) {
  if (!data || size < 6) return ImageKind::TooShort;
  if (data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8' && (data[4] == '7' || data[4] == '9') &&
      data[5] == 'a')
    return ImageKind::Gif;
  if (std::memcmp(data + 1, "PNG\r\n", 5) == 0) return ImageKind::Png;
  if (data[0] == 'B' && data[1] == 'M') return DibIsBmpFile(data, size) ? ImageKind::Bmp : ImageKind::BadBmp;
  return ImageKind::Jpeg;
}
