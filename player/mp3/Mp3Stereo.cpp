// Joint stereo: mid/side below the intensity region, intensity stereo (MPEG-1 and MPEG-2 rules)
// above the right channel's last non-zero band. Channel 0 is left or mid, 1 right or side.
#include <cmath>

#include "Mp3Decoder.h"
#include "Mp3Stages.h"

namespace {

float g_isMpeg1[2][8][2];      // [mid/side on][position] = (left, right)
float g_isMpeg2[2][2][64][2];  // [intensity scale][mid/side on][2^w - 1 + position]

inline void ApplyIntensity(float* l, float* r, const float* k) {
  const float v = *l;
  *l = v * k[0];
  *r = v * k[1];
}

}  // namespace

void Mp3InitStereoTables() {
  const double pi = 4.0 * std::atan(1.0);
  for (int m = 0; m < 2; ++m) {
    for (int k = 0; k < 7; ++k) {
      const double t = k * pi / 12.0;
      const double scale = m ? std::sqrt(2.0) : 1.0;
      g_isMpeg1[m][k][0] = static_cast<float>(scale * std::sin(t) / (std::sin(t) + std::cos(t)));
      g_isMpeg1[m][k][1] = static_cast<float>(scale * std::cos(t) / (std::sin(t) + std::cos(t)));
    }
    g_isMpeg1[m][7][0] = 1.0f;
    g_isMpeg1[m][7][1] = m ? 1.0f : 0.0f;
  }
  for (int s = 0; s < 2; ++s) {
    const double t = std::pow(2.0, -(1 + s) / 4.0);
    for (int m = 0; m < 2; ++m) {
      const double ms = m ? std::sqrt(2.0) : 1.0;
      for (int w = 0; w <= 5; ++w) {
        const int group = (1 << w) - 1;
        for (int q = 0; q < (1 << w); ++q) {
          float* e = g_isMpeg2[s][m][group + q];
          if (q == (1 << w) - 1) {  // the illegal position: not intensity coded
            e[0] = 1.0f;
            e[1] = m ? 1.0f : 0.0f;
          } else if (q == 0) {
            e[0] = e[1] = static_cast<float>(ms);
          } else if (q & 1) {
            e[0] = static_cast<float>(ms * std::pow(t, (q + 1) / 2));
            e[1] = static_cast<float>(ms);
          } else {
            e[0] = static_cast<float>(ms);
            e[1] = static_cast<float>(ms * std::pow(t, q / 2));
          }
        }
      }
    }
  }
}

void Mp3Decoder::MidSide(int gr) {
  (void)gr;
  float* l = spectrum_[0][slot_];
  float* r = spectrum_[1][slot_];
  const Mp3BandSummary& rs = summary_[1];
  const int n = nonZero_[0] > nonZero_[1] ? nonZero_[0] : nonZero_[1];
  auto ms = [&](int i) {
    const float m = l[i], s = r[i];
    l[i] = m + s;
    r[i] = m - s;
  };
  if (!intensity_) {
    for (int i = 0; i < n; ++i) ms(i);
    return;
  }
  // With intensity on, only the bands below the intensity region are mid/side coded.
  int longEnd = 0;
  if (rs.blockType != 2) {
    longEnd = longBounds_[rs.lastLong + 1];
  } else if (rs.longBands) {
    longEnd = rs.maxShort < 0 ? longBounds_[rs.lastLong + 1] : longBounds_[rs.longBands];
  }
  if (longEnd > n) longEnd = n;
  for (int i = 0; i < longEnd; ++i) ms(i);
  if (rs.blockType != 2) return;
  for (int b = rs.longBands ? 3 : 0; b < 13; ++b) {
    const int start = 3 * shortBounds_[b];
    const int width = shortBounds_[b + 1] - shortBounds_[b];
    if (start >= n) break;
    for (int w = 0; w < 3; ++w) {
      if (b > rs.lastShort[w]) continue;
      for (int k = 0; k < width; ++k) ms(start + 3 * k + w);
    }
  }
}

void Mp3Decoder::IntensityStereo(int gr) {
  float* l = spectrum_[0][slot_];
  float* r = spectrum_[1][slot_];
  const Mp3BandSummary& rs = summary_[1];
  const int leftCount = nonZero_[0];
  const bool mpeg1 = version_ == kMpeg1;
  const int m = msStereo_ ? 1 : 0;
  const uint8_t* sl = scalefacL_[gr][1];
  const uint8_t(*ss)[3] = scalefacS_[gr][1];

  auto factorLong = [&](int b) -> const float* {
    if (mpeg1) return g_isMpeg1[m][sl[b] < 7 ? sl[b] : 7];
    return g_isMpeg2[isScale_][m][(1 << isWidthL_[b]) - 1 + sl[b]];
  };
  auto factorShort = [&](int b, int w) -> const float* {
    if (mpeg1) return g_isMpeg1[m][ss[b][w] < 7 ? ss[b][w] : 7];
    return g_isMpeg2[isScale_][m][(1 << isWidthS_[b]) - 1 + ss[b][w]];
  };

  // The last band of each kind carries no scale factor: it takes the position of the band
  // before it when that band is intensity coded. Alone in the intensity region it is not
  // intensity coded in MPEG-1, and has position 0 (both channels equal) in MPEG-2.
  static const float kNotIntensity[2][2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
  const float* lastAlone = mpeg1 ? kNotIntensity[m] : g_isMpeg2[isScale_][m][1];

  // Long bands above the right channel's last non-zero one.
  int longBandsEnd = rs.blockType != 2 ? 22 : (rs.maxShort < 0 ? rs.longBands : 0);
  for (int b = rs.lastLong + 1; b < longBandsEnd; ++b) {
    const int start = longBounds_[b];
    if (start >= leftCount) break;
    const int end = longBounds_[b + 1] < leftCount ? longBounds_[b + 1] : leftCount;
    const float* k = b < 21 ? factorLong(b) : b - 1 > rs.lastLong ? factorLong(20) : lastAlone;
    for (int i = start; i < end; ++i) ApplyIntensity(l + i, r + i, k);
  }
  if (rs.blockType != 2) return;
  // Short bands: each window from the band after its own last non-zero one.
  for (int w = 0; w < 3; ++w) {
    int first = rs.lastShort[w] + 1;
    if (rs.longBands && first < 3) first = 3;
    for (int b = first; b < 13; ++b) {
      const int start = 3 * shortBounds_[b];
      if (start >= leftCount) break;
      const int width = shortBounds_[b + 1] - shortBounds_[b];
      const float* k = b < 12 ? factorShort(b, w) : b - 1 >= first ? factorShort(11, w) : lastAlone;
      for (int j = 0; j < width; ++j) ApplyIntensity(l + start + 3 * j + w, r + start + 3 * j + w, k);
    }
  }
}
