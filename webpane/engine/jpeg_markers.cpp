#include "jpeg_markers.h"

namespace {

// Reads the way stb's decoder does: past the end of the data every byte is zero.
struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at;
  int Get8() { return at < size ? data[at++] : (++at, 0); }
  int Get16() {
    const int high = Get8();
    return (high << 8) | Get8();
  }
};

// One DHT segment, at its length field; walks its tables as the decoder would.
bool TablesFit(Bytes& b) {
  long left = b.Get16() - 2;
  while (left > 0) {
    const int q = b.Get8();
    if ((q >> 4) > 1 || (q & 15) > 3) return true;  // the decoder refuses the segment itself
    int codes = 0;
    for (int i = 0; i < 16; ++i) codes += b.Get8();
    if (codes > 256) return false;
    b.at += static_cast<size_t>(codes);
    left -= 17 + codes;
    if (b.at > b.size) return true;  // the rest would be zeros: empty tables
  }
  return true;
}

}  // namespace

bool HuffmanTablesFit(const uint8_t* jpeg, size_t size) {
  // Every marker segment, in the headers and between the scans of a progressive picture: a
  // marker is 0xFF and a byte other than 0x00 (a stuffed byte in scan data), 0xFF (fill) or a
  // restart marker; segments other than SOI, EOI and TEM carry a length.
  size_t i = 0;
  while (i + 1 < size) {
    if (jpeg[i] != 0xFF) {
      ++i;
      continue;
    }
    const uint8_t m = jpeg[i + 1];
    if (m == 0x00 || m == 0xFF || m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
      i += m == 0xFF ? 1 : 2;
      continue;
    }
    if (m == 0xD9) return true;
    Bytes b{jpeg, size, i + 2};
    if (m == 0xC4) {
      if (!TablesFit(b)) return false;
      b.at = i + 2;
    }
    const int length = b.Get16();
    if (length < 2) return true;  // the decoder refuses it
    i += 2 + static_cast<size_t>(length);
  }
  return true;
}
