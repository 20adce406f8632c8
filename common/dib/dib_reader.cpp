#include "dib_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

uint32_t U16(const uint8_t* p) { return p[0] | (uint32_t(p[1]) << 8); }
uint32_t U32(const uint8_t* p) { return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

const uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// A channel from a bit mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint8_t Get(uint32_t pixel, uint8_t absent) const {
    if (!mask) return absent;
    const uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    // Widen by repeating the high bits, so that full scale stays full scale (as ImageMagick does).
    uint32_t out = v << (8 - bits);
    for (int s = bits; s < 8; s += bits) out |= out >> s;
    return static_cast<uint8_t>(out);
  }
};

struct Layout {
  int width = 0, height = 0, bpp = 0;
  bool topDown = false;
  uint32_t compression = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  std::vector<uint8_t> palette;  // RGBA entries
};

// Reads the info header, masks and colour table of a packed DIB; `*tableEnd` is where its
// colour table ends.
DibResult ReadHeader(const uint8_t* d, size_t size, Layout* l, size_t* tableEnd) {
  if (size < 4) return DibResult::Truncated;
  const uint32_t headerSize = U32(d);
  size_t paletteEntrySize = 4;
  uint32_t colorsUsed = 0;
  if (headerSize == 12) {  // the old core header
    if (size < 12) return DibResult::Truncated;
    l->width = static_cast<int>(U16(d + 4));
    l->height = static_cast<int>(static_cast<int16_t>(U16(d + 6)));
    l->bpp = static_cast<int>(U16(d + 10));
    paletteEntrySize = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    if (size < headerSize) return DibResult::Truncated;
    l->width = static_cast<int32_t>(U32(d + 4));
    l->height = static_cast<int32_t>(U32(d + 8));
    if (U16(d + 12) != 1) return DibResult::BadHeader;
    l->bpp = static_cast<int>(U16(d + 14));
    l->compression = U32(d + 16);
    colorsUsed = U32(d + 32);
    if (headerSize >= 52) {
      for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i) l->masks[i] = U32(d + 40 + 4 * i);
    }
  } else {
    return DibResult::Unsupported;
  }
  if (l->height == INT32_MIN) return DibResult::BadHeader;
  l->topDown = l->height < 0;
  if (l->topDown) l->height = -l->height;
  if (l->width <= 0 || l->height <= 0) return DibResult::BadHeader;
  if (l->width > kDibMaxSide || l->height > kDibMaxSide ||
      static_cast<uint64_t>(l->width) * l->height > kDibMaxPixels)
    return DibResult::TooLarge;

  size_t at = headerSize;
  if (l->compression == kBiBitfields || l->compression == kBiAlphaBitfields) {
    if (l->bpp != 16 && l->bpp != 32) return DibResult::Unsupported;
    if (headerSize == 40) {  // masks follow the short header
      const int n = l->compression == kBiAlphaBitfields ? 4 : 3;
      if (size - at < 4u * n) return DibResult::Truncated;
      for (int i = 0; i < n; ++i) l->masks[i] = U32(d + at + 4 * i);
      at += 4u * n;
    }
  } else if (l->compression == kBiRgb) {
    l->masks[3] = 0;  // alpha of BI_RGB bitmaps is not defined: opaque
    if (l->bpp == 16) {
      l->masks[0] = 0x7C00, l->masks[1] = 0x03E0, l->masks[2] = 0x001F;
    } else if (l->bpp == 32) {
      l->masks[0] = 0xFF0000, l->masks[1] = 0xFF00, l->masks[2] = 0xFF;
    }
  } else if (l->compression == kBiRle8 || l->compression == kBiRle4) {
    // Runs are written from the bottom row up: there is no top-down run-length form.
    if (l->bpp != (l->compression == kBiRle8 ? 8 : 4) || l->topDown) return DibResult::Unsupported;
  } else {
    return DibResult::Unsupported;  // embedded JPEG/PNG forms
  }
  if (l->bpp == 1 || l->bpp == 4 || l->bpp == 8) {
    const uint32_t maxEntries = 1u << l->bpp;
    const uint32_t entries = colorsUsed == 0 || colorsUsed > maxEntries ? maxEntries : colorsUsed;
    if (at > size || (size - at) / paletteEntrySize < entries) return DibResult::Truncated;
    l->palette.assign(maxEntries * 4, 0);
    for (uint32_t i = 0; i < maxEntries; ++i) l->palette[i * 4 + 3] = 0xFF;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* e = d + at + i * paletteEntrySize;
      l->palette[i * 4 + 0] = e[2];
      l->palette[i * 4 + 1] = e[1];
      l->palette[i * 4 + 2] = e[0];
    }
    at += entries * paletteEntrySize;
  } else if (l->bpp != 16 && l->bpp != 24 && l->bpp != 32) {
    return DibResult::Unsupported;
  }
  *tableEnd = at;
  return DibResult::Ok;
}

// Run-length pixels, palette indices, bottom row first; what no run reaches keeps colour 0.
// A stream that ends early leaves the rest so, as Windows draws it.
void ReadRunLength(const Layout& l, const uint8_t* p, size_t n, DibImage* out) {
  const bool nibbles = l.compression == kBiRle4;
  const int w = l.width, h = l.height;
  for (size_t i = 0; i < out->rgba.size(); i += 4) std::memcpy(&out->rgba[i], &l.palette[0], 4);
  int x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](int index) {
    if (x < w && y < h) std::memcpy(&out->rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4], &l.palette[index * 4], 4);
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

DibResult ReadBits(const Layout& l, const uint8_t* bits, size_t available, DibImage* out) {
  const bool runLength = l.compression == kBiRle8 || l.compression == kBiRle4;
  const uint64_t stride = (static_cast<uint64_t>(l.width) * l.bpp + 31) / 32 * 4;
  if (!runLength && stride * l.height > available) return DibResult::Truncated;
  out->width = l.width;
  out->height = l.height;
  out->palette = l.palette;
  out->rgba.assign(static_cast<size_t>(l.width) * l.height * 4, 0);
  if (runLength) {
    ReadRunLength(l, bits, available, out);
    return DibResult::Ok;
  }
  const Channel r(l.masks[0]), g(l.masks[1]), b(l.masks[2]), a(l.masks[3]);
  for (int y = 0; y < l.height; ++y) {
    const uint8_t* row = bits + stride * (l.topDown ? y : l.height - 1 - y);
    uint8_t* o = &out->rgba[static_cast<size_t>(y) * l.width * 4];
    for (int x = 0; x < l.width; ++x, o += 4) {
      switch (l.bpp) {
        case 1:
        case 4:
        case 8: {
          const int perByte = 8 / l.bpp;
          const int shift = (perByte - 1 - x % perByte) * l.bpp;
          const int index = (row[x / perByte] >> shift) & ((1 << l.bpp) - 1);
          std::memcpy(o, &l.palette[index * 4], 4);
          break;
        }
        case 24:
          o[0] = row[x * 3 + 2], o[1] = row[x * 3 + 1], o[2] = row[x * 3], o[3] = 0xFF;
          break;
        default: {
          const uint32_t p = l.bpp == 16 ? U16(row + x * 2) : U32(row + x * 4);
          o[0] = r.Get(p, 0), o[1] = g.Get(p, 0), o[2] = b.Get(p, 0), o[3] = a.Get(p, 0xFF);
        }
      }
    }
  }
  return DibResult::Ok;
}

}  // namespace

DibResult DibReadPacked(const uint8_t* data, size_t size, DibImage* out) try {
  if (!data) return DibResult::Truncated;
  Layout l;
  size_t at = 0;
  DibResult r = ReadHeader(data, size, &l, &at);
  if (r != DibResult::Ok) return r;
  return ReadBits(l, data + at, size - at, out);
} catch (const std::bad_alloc&) {
  return DibResult::TooLarge;  // too large for this process: a failure like any other
}

const char* DibResultText(DibResult result) {
  switch (result) {
    case DibResult::Ok: return "ok";
    case DibResult::Truncated: return "truncated";
    case DibResult::BadHeader: return "bad header";
    case DibResult::Unsupported: return "unsupported form";
    case DibResult::TooLarge: return "too large";
  }
  return "unknown result";
}

bool DibIsBmpFile(const uint8_t* data, size_t size) {
  return data && size >= 6 && data[0] == 'B' && data[1] == 'M' && U32(data + 2) == size;
}

DibResult DibReadBmpFile(const uint8_t* data, size_t size, DibImage* out, DibSizeField sizeField) try {
  if (!data || size < 14 + 12) return DibResult::Truncated;
  if (sizeField == DibSizeField::Ignored ? data[0] != 'B' || data[1] != 'M' : !DibIsBmpFile(data, size))
    return DibResult::BadHeader;
  const uint32_t bitsOffset = U32(data + 10);
  Layout l;
  size_t tableEnd = 0;
  DibResult r = ReadHeader(data + 14, size - 14, &l, &tableEnd);
  if (r != DibResult::Ok) return r;
  if (bitsOffset < 14 || bitsOffset > size) return DibResult::Truncated;
  return ReadBits(l, data + bitsOffset, size - bitsOffset, out);
} catch (const std::bad_alloc&) {
  return DibResult::TooLarge;  // too large for this process: a failure like any other
}
