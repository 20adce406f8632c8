// Bitmaps written by ImageMagick, read by our reader, against ImageMagick's own pixels.
#include "dib_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::vector<uint8_t> ReadAll(const std::string& name) {
  std::ifstream in(std::string(TESTDATA_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DibReader, MatchesImageMagickPixelForPixel) {
  for (const char* name : {"picture24.bmp", "picture8.bmp"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = ReadAll(name), expected = ReadAll(std::string(name) + ".rgba");
    ASSERT_FALSE(file.empty());
    DibImage image;
    ASSERT_EQ(DibReadBmpFile(file.data(), file.size(), &image), DibResult::Ok);
    EXPECT_EQ(image.width, 61);
    EXPECT_EQ(image.height, 47);
    EXPECT_TRUE(image.rgba == expected);
    // The same bits as a packed DIB (no file header).
    DibImage packed;
    ASSERT_EQ(DibReadPacked(file.data() + 14, file.size() - 14, &packed), DibResult::Ok);
    EXPECT_TRUE(packed.rgba == expected);
  }
}

TEST(DibReader, SizeFieldMustEqualTheByteCount) {
  std::vector<uint8_t> file = ReadAll("picture24.bmp");
  DibImage image;
  EXPECT_FALSE(DibIsBmpFile(file.data(), file.size() - 1));
  file.push_back(0);
  EXPECT_EQ(DibReadBmpFile(file.data(), file.size(), &image), DibResult::BadHeader);
}

TEST(DibReader, CorruptHeadersFailCleanly) {
  const std::vector<uint8_t> good = ReadAll("picture24.bmp");
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
    DibResult result;
  } cases[] = {
      {"width 0", 18, {0, 0, 0, 0}, DibResult::BadHeader},
      {"width 70000", 18, {0x70, 0x11, 0x01, 0}, DibResult::TooLarge},
      {"height -2^31", 22, {0, 0, 0, 0x80}, DibResult::BadHeader},
      {"16384 x 16384 pixels", 18, {0, 0x40, 0, 0, 0, 0x40, 0, 0}, DibResult::TooLarge},
      {"2 x 16000 rows claim more bits than given", 18, {2, 0, 0, 0, 0x80, 0x3E, 0, 0}, DibResult::Truncated},
      {"run-length compression", 30, {1, 0, 0, 0}, DibResult::Unsupported},
      {"unknown header size", 14, {41, 0, 0, 0}, DibResult::Unsupported},
      {"bits offset past the end", 10, {0xFF, 0xFF, 0, 0}, DibResult::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = good;
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + c.at);
    DibImage image;
    EXPECT_EQ(DibReadBmpFile(file.data(), file.size(), &image), c.result);
  }
  // Every cut of a palette bitmap fails without reading past the cut.
  const std::vector<uint8_t> pal = ReadAll("picture8.bmp");
  for (size_t n = 0; n < pal.size(); n += 7) {
    std::vector<uint8_t> cut(pal.begin(), pal.begin() + n);
    DibImage image;
    EXPECT_NE(DibReadPacked(cut.data() + (n > 14 ? 14 : n), n > 14 ? n - 14 : 0, &image), DibResult::Ok) << n;
  }
}

}  // namespace
