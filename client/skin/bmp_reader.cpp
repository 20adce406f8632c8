#include "bmp_reader.h"

#include <algorithm>

namespace skin {

namespace {

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

BmpResult Fail(const char* why) {
  BmpResult r;
  r.error = why;
  return r;
}

// A channel given by its mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint32_t Get(uint32_t v) const {
    if (!bits) return 0;
    const uint32_t x = (v & mask) >> shift;
    if (bits >= 8) return x >> (bits - 8);
    // Widen by repeating the high bits, so that full scale stays full scale.
    uint32_t out = x << (8 - bits);
    for (int s = bits; s < 8; s += bits) out |= out >> s;
    return out & 0xFF;
  }
};

// Run-length pixels (bottom-up), palette indices; pixels no run reaches keep colour 0.
void DecodeRunLength(const uint8_t* p, size_t n, bool nibbles, BmpImage* img) {
  const int w = img->width, h = img->height;
  img->pixels.assign(static_cast<size_t>(w) * h, img->palette[0]);
  int x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](int index) {
    if (x < w && y < h) img->pixels[static_cast<size_t>(h - 1 - y) * w + x] = img->palette[index];
    ++x;
  };
  size_t i = 0;
  while (i + 1 < n && y < h) {
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count && x < w; ++k) put(nibbles ? (k & 1 ? value & 0xF : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // move
      if (i + 1 >= n) return;
      x = std::min(x + p[i], w);
      y += p[i + 1];
      i += 2;
    } else {  // `value` literal pixels, padded to a 16-bit boundary
      const size_t bytes = nibbles ? (value + 1) / 2 : value;
      if (i + bytes > n) return;
      for (int k = 0; k < value; ++k) put(nibbles ? (k & 1 ? p[i + k / 2] & 0xF : p[i + k / 2] >> 4) : p[i + k]);
      i += (bytes + 1) & ~static_cast<size_t>(1);
    }
  }
}

}  // namespace

BmpResult ReadBmp(const uint8_t* data, size_t size) {
  if (size < 14 + 12) return Fail("too short for the headers");
  if (data[0] != 'B' || data[1] != 'M') return Fail("does not begin with BM");
  const uint32_t pixelOffset = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);
  if (headerSize < 12 || headerSize > size - 14) return Fail("bad info header size");
  const uint8_t* h = data + 14;

  int64_t width, height;
  uint32_t bitCount, compression = 0, colours = 0;
  size_t paletteEntry = 4;
  if (headerSize == 12) {  // the OS/2 core header
    width = U16(h + 4);
    height = static_cast<int16_t>(U16(h + 6));
    bitCount = U16(h + 10);
    paletteEntry = 3;
  } else {
    if (headerSize < 40) return Fail("bad info header size");
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    bitCount = U16(h + 14);
    compression = U32(h + 16);
    colours = U32(h + 32);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return Fail("empty picture");
  if (width * height > kMaxBmpPixels) return Fail("picture too large");

  Channel red, green, blue;
  switch (compression) {
    case 0:  // BI_RGB
      if (bitCount == 16) red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
      if (bitCount == 32 || bitCount == 24) red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF);
      break;
    case 3:  // BI_BITFIELDS: masks follow a 40-byte header, or sit inside a larger one
      if (bitCount != 16 && bitCount != 32) return Fail("bit fields need 16 or 32 bits");
      if (14 + 40 + 12 > size) return Fail("masks past the end");
      red = Channel(U32(h + 40)), green = Channel(U32(h + 44)), blue = Channel(U32(h + 48));
      break;
    case 1:  // BI_RLE8
    case 2:  // BI_RLE4
      if (bitCount != (compression == 1 ? 8u : 4u) || topDown) return Fail("bad run-length bitmap");
      break;
    default:
      return Fail("unsupported compression");
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return Fail("unsupported bit count");

  BmpResult r;
  BmpImage& img = r.image;
  img.width = static_cast<int>(width);
  img.height = static_cast<int>(height);
  img.bitCount = static_cast<int>(bitCount);

  if (bitCount <= 8) {
    const uint32_t maxColours = 1u << bitCount;
    if (colours == 0 || colours > maxColours) colours = maxColours;
    size_t at = 14 + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
    for (uint32_t i = 0; i < colours; ++i, at += paletteEntry) {
      if (at + 3 > size) break;  // a short table: the rest stays black
      img.palette.push_back((data[at + 2] << 16) | (data[at + 1] << 8) | data[at]);
    }
    img.palette.resize(maxColours, 0);
  }

  if (compression == 1 || compression == 2) {
    if (pixelOffset > size) return Fail("pixel data past the end of the file");
    DecodeRunLength(data + pixelOffset, size - pixelOffset, compression == 2, &img);
    r.ok = true;
    return r;
  }

  const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
  if (pixelOffset > size || stride * height > size - pixelOffset) return Fail("pixel data past the end of the file");

  img.pixels.resize(static_cast<size_t>(width * height));
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* src = data + pixelOffset + stride * row;
    uint32_t* dst = &img.pixels[static_cast<size_t>((topDown ? row : height - 1 - row) * width)];
    for (int64_t x = 0; x < width; ++x) {
      switch (bitCount) {
        case 1: dst[x] = img.palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: dst[x] = img.palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
        case 8: dst[x] = img.palette[src[x]]; break;
        case 24: dst[x] = (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x]; break;
        default: {
          const uint32_t v = bitCount == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
          dst[x] = (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v);
        }
      }
    }
  }
  r.ok = true;
  return r;
}

}  // namespace skin
