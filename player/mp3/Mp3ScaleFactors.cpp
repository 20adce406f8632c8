// Scale factors: MPEG-1 (with scale-factor selection information) and MPEG-2/2.5
// (with the intensity-coded right channel).
#include <cstring>

#include "Mp3Decoder.h"

namespace {

// slen1, slen2 by scalefac_compress (ISO/IEC 11172-3).
const uint8_t kSlen[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {3, 0}, {1, 1}, {1, 2}, {1, 3},
                              {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}, {4, 2}, {4, 3}};

// Values per field (ISO/IEC 13818-3): [row][long, short, mixed][field].
const uint8_t kFieldCounts[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},       {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},     {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

}  // namespace

void Mp3Decoder::ReadScaleFactorsMpeg1(int gr, int ch) {
  const Mp3GranuleInfo& g = gi_[gr][ch];
  const int slen1 = kSlen[g.scalefacCompress][0];
  const int slen2 = kSlen[g.scalefacCompress][1];
  uint8_t* sl = scalefacL_[gr][ch];
  uint8_t(*ss)[3] = scalefacS_[gr][ch];
  if (g.blockType == 2) {
    std::memset(sl, 0, 22);
    std::memset(ss, 0, 13 * 3);
    int firstShort = 0;
    if (g.mixedBlock) {
      for (int b = 0; b < 8; ++b) sl[b] = static_cast<uint8_t>(GetBits(slen1));
      firstShort = 3;
    }
    for (int b = firstShort; b < 12; ++b) {
      const int len = b < 6 ? slen1 : slen2;
      for (int w = 0; w < 3; ++w) ss[b][w] = static_cast<uint8_t>(GetBits(len));
    }
    return;
  }
  static const int kGroupStart[5] = {0, 6, 11, 16, 21};
  for (int group = 0; group < 4; ++group) {
    const int len = group < 2 ? slen1 : slen2;
    const bool reuse = gr == 1 && (scfsi_[ch] & (8 >> group));
    for (int b = kGroupStart[group]; b < kGroupStart[group + 1]; ++b) {
      sl[b] = reuse ? scalefacL_[0][ch][b] : static_cast<uint8_t>(GetBits(len));
    }
  }
  sl[21] = 0;
}

void Mp3Decoder::ReadScaleFactorsMpeg2(int gr, int ch) {
  Mp3GranuleInfo& g = gi_[gr][ch];
  const int s = g.scalefacCompress;
  int width[4] = {0, 0, 0, 0};
  int row;
  const bool intensityRight = intensity_ && ch == 1;
  if (!intensityRight) {
    if (s < 400) {
      width[0] = (s >> 4) / 5;
      width[1] = (s >> 4) % 5;
      width[2] = (s & 15) >> 2;
      width[3] = s & 3;
      row = 0;
    } else if (s < 500) {
      width[0] = ((s - 400) >> 2) / 5;
      width[1] = ((s - 400) >> 2) % 5;
      width[2] = (s - 400) & 3;
      row = 1;
    } else {
      width[0] = (s - 500) / 3;
      width[1] = (s - 500) % 3;
      row = 2;
      g.preflag = 1;
    }
  } else {
    const int i = s >> 1;
    isScale_ = s & 1;
    if (i < 180) {
      width[0] = i / 36;
      width[1] = (i % 36) / 6;
      width[2] = (i % 36) % 6;
      row = 3;
    } else if (i < 244) {
      width[0] = ((i - 180) >> 2) >> 2;
      width[1] = ((i - 180) >> 2) & 3;
      width[2] = (i - 180) & 3;
      row = 4;
    } else {
      width[0] = (i - 244) / 3;
      width[1] = (i - 244) % 3;
      row = 5;
    }
  }
  const int kind = g.blockType == 2 ? (g.mixedBlock ? 2 : 1) : 0;
  uint8_t* sl = scalefacL_[gr][ch];
  uint8_t(*ss)[3] = scalefacS_[gr][ch];
  std::memset(sl, 0, 22);
  std::memset(ss, 0, 13 * 3);
  if (intensityRight) {
    std::memset(isWidthL_, 0, sizeof(isWidthL_));
    std::memset(isWidthS_, 0, sizeof(isWidthS_));
  }
  // Values run through long bands, then short bands window by window.
  int value = 0;
  for (int field = 0; field < 4; ++field) {
    const int count = kFieldCounts[row][kind][field];
    const int len = width[field];
    for (int k = 0; k < count; ++k, ++value) {
      const int sf = static_cast<int>(GetBits(len));
      int band;
      bool isLong;
      int window = 0;
      if (kind == 0) {
        band = value;
        isLong = true;
      } else if (kind == 2 && value < 6) {
        band = value;
        isLong = true;
      } else {
        const int v = kind == 2 ? value - 6 : value;
        band = (kind == 2 ? 3 : 0) + v / 3;
        window = v % 3;
        isLong = false;
      }
      if (isLong) {
        if (band < 22) {
          sl[band] = static_cast<uint8_t>(sf);
          if (intensityRight) isWidthL_[band] = static_cast<uint8_t>(len);
        }
      } else if (band < 13) {
        ss[band][window] = static_cast<uint8_t>(sf);
        if (intensityRight) isWidthS_[band] = static_cast<uint8_t>(len);
      }
    }
  }
}
