// Bitmaps written by ImageMagick, read by our reader, against ImageMagick's own pixels.
#include "dib_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::vector<uint8_t> ReadFrom(const char* dir, const std::string& name) {
  std::ifstream in(std::string(dir) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
std::vector<uint8_t> ReadAll(const std::string& name) { return ReadFrom(TESTDATA_DIR, name); }
// One small picture in every form, written by testdata/make_bmp_fixtures.sh.
std::vector<uint8_t> Form(const std::string& name) { return ReadFrom(FORMS_DIR, name); }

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

// Every form a skin or a server may hand over, against ImageMagick's own decoding of the
// same file, read both ways a file is read.
TEST(DibReader, EveryFormMatchesImageMagick) {
  for (const char* name : {"rgb24", "pal8", "pal8rle", "pal4", "mono1", "bits565", "bits555", "argb32", "core24"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = Form(std::string(name) + ".bmp");
    const std::vector<uint8_t> rgb = Form(std::string(name) + ".rgb");
    ASSERT_EQ(7u * 5 * 3, rgb.size());
    for (DibSizeField sizeField : {DibSizeField::MustMatch, DibSizeField::Ignored}) {
      DibImage image;
      ASSERT_EQ(DibResult::Ok, DibReadBmpFile(file.data(), file.size(), &image, sizeField));
      ASSERT_EQ(7, image.width);
      ASSERT_EQ(5, image.height);
      for (size_t i = 0; i < 35; ++i) {
        EXPECT_EQ(0, std::memcmp(&rgb[3 * i], &image.rgba[4 * i], 3)) << "pixel " << i;
        EXPECT_EQ(0xFF, image.rgba[4 * i + 3]) << "pixel " << i;
      }
    }
  }
}

// A palette picture hands over its colour table (the skin realises it on 8-bit displays).
TEST(DibReader, PaletteOfPalettePictures) {
  const struct {
    const char* name;
    size_t entries;
  } cases[] = {{"pal8", 256}, {"pal4", 16}, {"mono1", 2}, {"rgb24", 0}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> file = Form(std::string(c.name) + ".bmp");
    DibImage image;
    ASSERT_EQ(DibResult::Ok, DibReadBmpFile(file.data(), file.size(), &image)) << c.name;
    EXPECT_EQ(c.entries * 4, image.palette.size()) << c.name;
  }
  const std::vector<uint8_t> mono = Form("mono1.bmp");
  DibImage image;
  ASSERT_EQ(DibResult::Ok, DibReadBmpFile(mono.data(), mono.size(), &image));
  // Every pixel is one of the table's colours.
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    EXPECT_TRUE(std::memcmp(&image.rgba[i], &image.palette[0], 4) == 0 ||
                std::memcmp(&image.rgba[i], &image.palette[4], 4) == 0);
}

TEST(DibReader, TopDownRows) {
  const std::vector<uint8_t> file = Form("rgb24.bmp");
  DibImage bottomUp;
  ASSERT_EQ(DibResult::Ok, DibReadBmpFile(file.data(), file.size(), &bottomUp));
  // Same picture stored top row first: negative height, rows reversed.
  const size_t offset = file[10], stride = 24;
  std::vector<uint8_t> flipped = file;
  for (size_t row = 0; row < 5; ++row)
    std::copy(file.begin() + offset + row * stride, file.begin() + offset + (row + 1) * stride,
              flipped.begin() + offset + (4 - row) * stride);
  const int32_t negative = -5;
  std::memcpy(&flipped[22], &negative, 4);
  DibImage topDown;
  ASSERT_EQ(DibResult::Ok, DibReadBmpFile(flipped.data(), flipped.size(), &topDown));
  EXPECT_EQ(bottomUp.rgba, topDown.rgba);
}

// Skin pictures are read whatever their size field says; the rest is checked as strictly.
TEST(DibReader, SkinFilesIgnoreOnlyTheSizeField) {
  std::vector<uint8_t> file = Form("pal8rle.bmp");
  std::memset(&file[2], 0, 4);
  DibImage image;
  EXPECT_EQ(DibResult::BadHeader, DibReadBmpFile(file.data(), file.size(), &image));
  EXPECT_EQ(DibResult::Ok, DibReadBmpFile(file.data(), file.size(), &image, DibSizeField::Ignored));

  const std::vector<uint8_t> good = Form("rgb24.bmp");
  auto mutate = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = good;
    std::copy(bytes.begin(), bytes.end(), f.begin() + at);
    return f;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    DibResult result;
  } cases[] = {
      {"no BM", mutate(0, {'P', 'K'}), DibResult::BadHeader},
      {"truncated pixels", std::vector<uint8_t>(good.begin(), good.end() - 1), DibResult::Truncated},
      {"huge width", mutate(18, {0xFF, 0xFF, 0xFF, 0x7F}), DibResult::TooLarge},
      {"zero height", mutate(22, {0, 0, 0, 0}), DibResult::BadHeader},
      {"pixels past the end", mutate(10, {0xF0, 0xFF, 0xFF, 0xFF}), DibResult::Truncated},
      {"header past the end", mutate(14, {0xFF, 0xFF, 0, 0}), DibResult::Unsupported},
      {"bit count 7", mutate(28, {7, 0}), DibResult::Unsupported},
      {"JPEG compression", mutate(30, {4, 0, 0, 0}), DibResult::Unsupported},
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 20), DibResult::Truncated},
  };
  for (const auto& c : cases) {
    DibImage refused;
    EXPECT_EQ(c.result, DibReadBmpFile(c.file.data(), c.file.size(), &refused, DibSizeField::Ignored)) << c.what;
  }
}

// Run-length bitmaps: runs that end early or move past the picture stay inside it.
TEST(DibReader, RunLengthStreamsStayInside) {
  const std::vector<uint8_t> file = Form("pal8rle.bmp");
  const size_t bits = file[10] | (file[11] << 8);
  for (size_t n = bits; n <= file.size(); ++n) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + n);
    DibImage image;
    ASSERT_EQ(DibResult::Ok, DibReadBmpFile(cut.data(), cut.size(), &image, DibSizeField::Ignored)) << n;
    EXPECT_EQ(7u * 5 * 4, image.rgba.size());
  }
  // A move far past the last row, then pixels: nothing is written outside.
  std::vector<uint8_t> moved(file.begin(), file.begin() + bits);
  for (uint8_t b : {0, 2, 200, 200, 3, 7, 0, 0}) moved.push_back(b);
  DibImage image;
  EXPECT_EQ(DibResult::Ok, DibReadBmpFile(moved.data(), moved.size(), &image, DibSizeField::Ignored));
  // Top-down and mismatched bit counts are refused.
  std::vector<uint8_t> topDown = file;
  const int32_t negative = -5;
  std::memcpy(&topDown[22], &negative, 4);
  EXPECT_EQ(DibResult::Unsupported, DibReadBmpFile(topDown.data(), topDown.size(), &image));
  std::vector<uint8_t> rle4With8Bits = file;
  rle4With8Bits[30] = 2;
  EXPECT_EQ(DibResult::Unsupported, DibReadBmpFile(rle4With8Bits.data(), rle4With8Bits.size(), &image));
}

}  // namespace
