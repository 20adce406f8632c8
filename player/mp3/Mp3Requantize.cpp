// Requantisation: x * |x|^(1/3) scaled by global gain, scale factors and subblock gain;
// short bands are reordered so that each run of 3 values holds one line's three windows.
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Mp3Decoder.h"
#include "Mp3Stages.h"

namespace {

float g_globalGain[262];     // 2^((i - 156) / 4): index global_gain + 6, 32768 times the standard's gain
float g_scale[2][4][32];     // 2^(-0.5 (1 + s)(f + p))
float g_power[64];           // x |x|^(1/3) for x = -32 ... 31
float g_subblockGain[8];     // 2^(-2i)
// Cube roots of every magnitude a pair can carry (15 plus 13 linbits), each exactly the value
// cbrtf gives, so that large values cost a load instead of a library call and round the same.
constexpr int kMaxMagnitude = 15 + 8191;
float g_cbrt[kMaxMagnitude + 1];

const uint8_t kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

inline float Power(int x, float factor) {
  if (x >= -32 && x <= 31) return factor * g_power[x + 32];
  const int a = x < 0 ? -x : x;
  const float root = a <= kMaxMagnitude ? g_cbrt[a] : std::cbrt(static_cast<float>(a));
  return factor * root * static_cast<float>(x);
}

#if defined(__SSE2__)
// Lines [line, end) of one long band, four at a time: all-zero fours are stored at once, fours of
// small values (the common case) take the scalar loop's table products, multiplied at once, and
// the rest go through Power as there. Returns where it stopped (fewer than four lines remain).
int RequantizeFours(const int32_t* ix, float* xr, int line, int end, float factor) {
  const __m128i bias = _mm_set1_epi32(32);
  const __m128i top = _mm_set1_epi32(63);
  const __m128i zero = _mm_setzero_si128();
  const __m128 f = _mm_set1_ps(factor);
  alignas(16) int32_t at[4];
  for (; line + 4 <= end; line += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ix + line));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, zero)) == 0xFFFF) {  // silent lines are frequent
      _mm_storeu_ps(xr + line, _mm_setzero_ps());
      continue;
    }
    const __m128i t = _mm_add_epi32(v, bias);
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(t, zero), _mm_cmpgt_epi32(t, top));
    if (_mm_movemask_epi8(outside)) {
      for (int k = line; k < line + 4; ++k) xr[k] = Power(ix[k], factor);
      continue;
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(at), t);
    const __m128 p = _mm_setr_ps(g_power[at[0]], g_power[at[1]], g_power[at[2]], g_power[at[3]]);
    _mm_storeu_ps(xr + line, _mm_mul_ps(f, p));
  }
  return line;
}
#endif

}  // namespace

void Mp3InitRequantizeTables() {
  for (int i = 0; i < 262; ++i) g_globalGain[i] = static_cast<float>(std::pow(2.0, (i - 156) / 4.0));
  for (int s = 0; s < 2; ++s)
    for (int p = 0; p < 4; ++p)
      for (int f = 0; f < 32; ++f) g_scale[s][p][f] = static_cast<float>(std::pow(2.0, -0.5 * (1 + s) * (f + p)));
  for (int x = -32; x < 32; ++x) g_power[x + 32] = static_cast<float>(x * std::cbrt(std::fabs(static_cast<double>(x))));
  for (int i = 0; i < 8; ++i) g_subblockGain[i] = static_cast<float>(std::pow(2.0, -2.0 * i));
  for (int a = 0; a <= kMaxMagnitude; ++a) g_cbrt[a] = std::cbrt(static_cast<float>(a));
}

void Mp3Decoder::Requantize(int gr, int ch) {
  const Mp3GranuleInfo& g = gi_[gr][ch];
  const int32_t* ix = ix_[ch];
  float* xr = spectrum_[ch][slot_];
  Mp3BandSummary& sum = summary_[ch];
  const int count = nonZero_[ch];
  const float gain = g_globalGain[g.globalGain + 6];
  const uint8_t* sl = scalefacL_[gr][ch];
  const uint8_t(*ss)[3] = scalefacS_[gr][ch];

  sum.blockType = g.blockType;
  sum.mixedFlag = g.windowSwitching && g.mixedBlock;
  sum.longBands = g.blockType != 2 ? 22 : g.mixedBlock ? mixedLongBands_ : 0;
  sum.lastLong = -1;
  sum.lastShort[0] = sum.lastShort[1] = sum.lastShort[2] = -1;
  sum.maxShort = -1;

  int line = 0;
  int b = 0;
  for (; b < sum.longBands && line < count; ++b) {
    const float factor = gain * g_scale[g.scalefacScale][g.preflag ? kPretab[b] : 0][sl[b]];
    const int end = longBounds_[b + 1] < count ? longBounds_[b + 1] : count;
#if defined(__SSE2__)
    if (simd_ != Simd::kScalar) line = RequantizeFours(ix, xr, line, end, factor);
#endif
    for (; line < end; ++line) {
      const int v = ix[line];
      // Table for the common small values (0 included), a cube root only beyond them.
      xr[line] = static_cast<unsigned>(v + 32) < 64u ? factor * g_power[v + 32] : Power(v, factor);
    }
  }
  // The last long band with a non-zero value: back from the end of the decoded lines.
  for (int last = line - 1; last >= 0; --last) {
    if (ix[last] != 0) {
      int band = 0;
      while (longBounds_[band + 1] <= last) ++band;
      sum.lastLong = band;
      break;
    }
  }
  int produced = line;
  if (g.blockType == 2) {
    float reordered[576];
    for (int b = sum.longBands ? 3 : 0; b < 13; ++b) {
      const int start = 3 * shortBounds_[b];
      if (start >= count) break;
      const int width = shortBounds_[b + 1] - shortBounds_[b];
      for (int w = 0; w < 3; ++w) {
        const float factor = gain * g_subblockGain[g.subblockGain[w]] * g_scale[g.scalefacScale][0][ss[b][w]];
        const int32_t* in = ix + start + w * width;
        bool any = false;
        for (int l = 0; l < width; ++l) {
          reordered[3 * l + w] = in[l] ? Power(in[l], factor) : 0.0f;
          any |= in[l] != 0;
        }
        if (any) sum.lastShort[w] = b;
      }
      std::memcpy(xr + start, reordered, sizeof(float) * 3 * width);
      produced = start + 3 * width;
    }
    for (int w = 0; w < 3; ++w) sum.maxShort = sum.lastShort[w] > sum.maxShort ? sum.lastShort[w] : sum.maxShort;
  }
  for (int i = produced; i < 576; ++i) xr[i] = 0.0f;
  nonZero_[ch] = produced;
}
