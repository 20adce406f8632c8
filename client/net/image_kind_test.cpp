#include "image_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ImageKind Sniff(const std::string& bytes) {
  return SniffImageKind(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ImageKind, FirstBytesPickTheDecoder) {
  struct Case {
    std::string bytes;
    ImageKind kind;
  } cases[] = {
      {"GIF89a", ImageKind::Gif},
      {"GIF87a..", ImageKind::Gif},
      {"GIF88a", ImageKind::Jpeg},
      {"\x89PNG\r\n\x1a\n", ImageKind::Png},
      {"xPNG\r\n", ImageKind::Png},  // only bytes two to six are looked at
      {"\x89PNG\n\n", ImageKind::Jpeg},
      {std::string("BM\x08\0\0\0\0\0", 8), ImageKind::Bmp},
      {std::string("BM\x09\0\0\0\0\0", 8), ImageKind::BadBmp},
      {std::string("\xFF\xD8\xFF\xE0\0\x10", 6), ImageKind::Jpeg},
      {"GIF89", ImageKind::TooShort},
      {"", ImageKind::TooShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Sniff(c.bytes), c.kind);
  }
}

}  // namespace
