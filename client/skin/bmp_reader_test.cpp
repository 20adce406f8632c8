#include "bmp_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace skin {
namespace {

std::vector<uint8_t> Load(const std::string& name) {
  std::ifstream f(std::string(SKIN_TESTDATA) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Every form against ImageMagick's own decoding of the same file.
TEST(BmpReader, EveryFormMatchesImageMagick) {
  for (const char* name : {"rgb24", "pal8", "pal8rle", "pal4", "mono1", "bits565", "bits555", "argb32", "core24"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = Load(std::string(name) + ".bmp");
    const std::vector<uint8_t> rgb = Load(std::string(name) + ".rgb");
    ASSERT_EQ(7u * 5 * 3, rgb.size());
    BmpResult r = ReadBmp(file.data(), file.size());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(7, r.image.width);
    ASSERT_EQ(5, r.image.height);
    for (size_t i = 0; i < 35; ++i) {
      const uint32_t expected = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
      EXPECT_EQ(expected, r.image.pixels[i]) << "pixel " << i;
    }
  }
}

TEST(BmpReader, TopDownRows) {
  std::vector<uint8_t> file = Load("rgb24.bmp");
  BmpResult bottomUp = ReadBmp(file.data(), file.size());
  ASSERT_TRUE(bottomUp.ok);
  // Same picture stored top row first: negative height, rows reversed.
  const size_t offset = file[10], stride = 24;
  std::vector<uint8_t> flipped = file;
  for (size_t row = 0; row < 5; ++row)
    std::copy(file.begin() + offset + row * stride, file.begin() + offset + (row + 1) * stride,
              flipped.begin() + offset + (4 - row) * stride);
  const int32_t negative = -5;
  std::memcpy(&flipped[22], &negative, 4);
  BmpResult topDown = ReadBmp(flipped.data(), flipped.size());
  ASSERT_TRUE(topDown.ok) << topDown.error;
  EXPECT_EQ(bottomUp.image.pixels, topDown.image.pixels);
}

TEST(BmpReader, RefusesWhatIsNotABitmapOrLiesAboutItsSize) {
  std::vector<uint8_t> good = Load("rgb24.bmp");
  auto mutate = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = good;
    std::copy(bytes.begin(), bytes.end(), f.begin() + at);
    return f;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"no BM", mutate(0, {'P', 'K'})},
      {"truncated pixels", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"huge width", mutate(18, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"zero height", mutate(22, {0, 0, 0, 0})},
      {"pixels past the end", mutate(10, {0xF0, 0xFF, 0xFF, 0xFF})},
      {"header past the end", mutate(14, {0xFF, 0xFF, 0, 0})},
      {"bit count 7", mutate(28, {7, 0})},
      {"JPEG compression", mutate(30, {4, 0, 0, 0})},
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
  };
  for (const auto& c : cases) {
    BmpResult r = ReadBmp(c.file.data(), c.file.size());
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace skin
