// The codec core against pictures made and decoded by ImageMagick (testdata/make_testdata.sh).
#include "image_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Path(const std::string& name) { return std::string(TESTDATA_DIR) + "/" + name; }

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
    ++n;
  }
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (sum / n));
}

// ImageMagick's reading of an encoded picture, as RGBA.
std::vector<uint8_t> ImageMagickPixels(const std::string& encoded, const char* suffix, std::string* geometry) {
  const std::string in = testing::TempDir() + "codec_out" + suffix, out = in + ".rgba";
  std::ofstream(in, std::ios::binary) << encoded;
  const std::string identify = "identify -format '%wx%h' '" + in + "' > '" + out + ".txt'";
  const std::string convert = "convert '" + in + "' -depth 8 rgba:'" + out + "'";
  if (std::system(identify.c_str()) != 0 || std::system(convert.c_str()) != 0) return {};
  std::ifstream txt(out + ".txt");
  std::getline(txt, *geometry);
  return ReadAll(out);
}

struct Still {
  const char* file;
  CodecKind kind;
  double minPsnr;  // 0: exact
};

TEST(ImageCodec, StillPicturesMatchImageMagick) {
  const Still stills[] = {{"opaque.png", CodecKind::Png, 0},    {"alpha.png", CodecKind::Png, 0},
                          {"picture.tga", CodecKind::Tga, 0},   {"picture_rle.tga", CodecKind::Tga, 0},
                          {"picture.jpg", CodecKind::Jpeg, 40},  {"picture_progressive.jpg", CodecKind::Jpeg, 40}};
  for (const Still& s : stills) {
    SCOPED_TRACE(s.file);
    const std::vector<uint8_t> data = ReadAll(Path(s.file)), expected = ReadAll(Path(std::string(s.file) + ".rgba"));
    CodecImage image;
    ASSERT_TRUE(CodecDecode(s.kind, data.data(), data.size(), &image));
    EXPECT_EQ(image.width, 61);
    EXPECT_EQ(image.height, 47);
    ASSERT_EQ(image.rgba.size(), expected.size());
    if (s.minPsnr == 0) {
      EXPECT_TRUE(image.rgba == expected);
    } else {
      EXPECT_GE(Psnr(image.rgba, expected), s.minPsnr);
    }
  }
}

TEST(ImageCodec, KindMustMatchTheData) {
  const std::vector<uint8_t> png = ReadAll(Path("opaque.png"));
  CodecImage image;
  EXPECT_FALSE(CodecDecode(CodecKind::Jpeg, png.data(), png.size(), &image));
  EXPECT_FALSE(CodecDecode(CodecKind::Png, png.data(), 0, &image));
}

TEST(ImageCodec, CutAndOversizedPicturesFail) {
  for (const char* name : {"opaque.png", "picture.jpg", "picture.tga", "anim.gif"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> data = ReadAll(Path(name));
    for (size_t n : {size_t(1), size_t(10), size_t(30), data.size() / 2}) {
      std::vector<uint8_t> cut(data.begin(), data.begin() + n);  // exact size: ASan sees any over-read
      CodecImage image;
      GifStream gif;
      const bool isGif = name[0] == 'a';
      if (isGif) {
        int delay = 0;
        if (gif.Open(cut.data(), cut.size())) {
          while (gif.Next(&image, &delay)) {
          }
        }
      } else {
        EXPECT_FALSE(CodecDecode(name[8] == 'j' ? CodecKind::Jpeg : name[8] == 't' ? CodecKind::Tga : CodecKind::Png,
                                 cut.data(), cut.size(), &image));
      }
    }
  }
  // A PNG header claiming 20000 x 20000 pixels is refused before any allocation.
  std::vector<uint8_t> png = ReadAll(Path("opaque.png"));
  const uint8_t big[8] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20};
  std::copy(big, big + 8, png.begin() + 16);
  CodecImage image;
  EXPECT_FALSE(CodecDecode(CodecKind::Png, png.data(), png.size(), &image));
  EXPECT_FALSE(CodecSizeAcceptable(8193, 4097));
  EXPECT_TRUE(CodecSizeAcceptable(8192, 4096));
}

TEST(ImageCodec, GifFramesOneByOneMatchImageMagickCoalesce) {
  const std::vector<uint8_t> data = ReadAll(Path("anim.gif"));
  GifStream gif;
  ASSERT_TRUE(gif.Open(data.data(), data.size()));
  EXPECT_EQ(gif.Width(), 40);
  EXPECT_EQ(gif.Height(), 30);
  EXPECT_EQ(gif.FrameCount(), 3);
  const int delays[] = {100, 200, 200};
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      CodecImage frame;
      int delay = 0;
      ASSERT_TRUE(gif.Next(&frame, &delay));
      EXPECT_EQ(delay, delays[i]);
      const std::vector<uint8_t> expected = ReadAll(Path("anim.gif." + std::to_string(i) + ".rgba"));
      EXPECT_TRUE(frame.rgba == expected);
    }
    CodecImage frame;
    EXPECT_FALSE(gif.Next(&frame, nullptr));
    gif.Rewind();
  }
}

TEST(ImageCodec, EncodedPicturesOpenInImageMagick) {
  const std::vector<uint8_t> source = ReadAll(Path("opaque.png.rgba"));
  std::string png, jpeg, geometry;
  ASSERT_TRUE(CodecEncodePng(source.data(), 61, 47, 4, &png));
  EXPECT_TRUE(ImageMagickPixels(png, ".png", &geometry) == source);
  EXPECT_EQ(geometry, "61x47");
  ASSERT_TRUE(CodecEncodeJpeg(source.data(), 61, 47, 4, 95, &jpeg));
  const std::vector<uint8_t> seen = ImageMagickPixels(jpeg, ".jpg", &geometry);
  EXPECT_EQ(geometry, "61x47");
  EXPECT_GE(Psnr(seen, source), 30.0);
  EXPECT_FALSE(CodecEncodeJpeg(source.data(), 0, 47, 4, 95, &jpeg));
}

TEST(ImageCodec, TgaHeaderValues) {
  const std::vector<uint8_t> tga = ReadAll(Path("picture.tga"));
  TgaInfo info;
  ASSERT_TRUE(TgaReadInfo(tga.data(), tga.size(), &info));
  EXPECT_EQ(info.pixelDepth, 24);
  EXPECT_EQ(info.paletteEntries, 0);
  EXPECT_FALSE(TgaReadInfo(tga.data(), 17, &info));
}

}  // namespace
