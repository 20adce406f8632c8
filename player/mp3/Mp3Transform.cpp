// Antialias butterflies, the 18- and 6-point inverse MDCTs with windowing and overlap, and
// the frequency inversion that prepares the subband samples for the polyphase synthesis.
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define MP3_HAVE_AVX2_PATH 1
#endif

#include "Mp3Decoder.h"
#include "Mp3Stages.h"

namespace {

float g_cs[8], g_ca[8];
float g_dct4[18][18];   // cos(pi (2m + 1)(2k + 1) / 72): the 18-value form of the 36-point IMDCT
float g_imdct12[12][6]; // cos(pi / 24 (2i + 7)(2k + 1))
float g_window[4][36];  // block types 0, 1, 2 (first 12 entries), 3
// The long windows with entries 9-35 negated: the 36 outputs of the standard are
// z[j] = x[9 + j], z[9 + j] = -x[17 - j], z[18 + j] = -x[8 - j], z[27 + j] = -x[j].
float g_signedWindow[4][36];
const float kZeros[18] = {};
alignas(16) float g_dct4T[18][20];  // g_dct4 transposed and padded: four outputs at a time

// The 18-value transform of one subband.
void Dct4Scalar(const float* in, float* x) {
  for (int m = 0; m < 18; ++m) {
    float acc = 0.0f;
    for (int k = 0; k < 18; ++k) acc += in[k] * g_dct4[m][k];
    x[m] = acc;
  }
}

#if defined(__SSE2__)
void Dct4Vector(const float* in, float* x) {
  __m128 a0 = _mm_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, a4 = a0;
#pragma GCC unroll 18
  for (int k = 0; k < 18; ++k) {
    const __m128 v = _mm_set1_ps(in[k]);
    const float* c = g_dct4T[k];
    a0 = _mm_add_ps(a0, _mm_mul_ps(v, _mm_load_ps(c)));
    a1 = _mm_add_ps(a1, _mm_mul_ps(v, _mm_load_ps(c + 4)));
    a2 = _mm_add_ps(a2, _mm_mul_ps(v, _mm_load_ps(c + 8)));
    a3 = _mm_add_ps(a3, _mm_mul_ps(v, _mm_load_ps(c + 12)));
    a4 = _mm_add_ps(a4, _mm_mul_ps(v, _mm_load_ps(c + 16)));
  }
  // Aligned locals would be safe too: the Windows build realigns the stack of every function
  // that needs it (-mstackrealign), since Windows threads start on 4-byte aligned stacks.
  float t[20];
  _mm_storeu_ps(t, a0);
  _mm_storeu_ps(t + 4, a1);
  _mm_storeu_ps(t + 8, a2);
  _mm_storeu_ps(t + 12, a3);
  _mm_storeu_ps(t + 16, a4);
  std::memcpy(x, t, sizeof(float) * 18);
}
#endif

#if defined(MP3_HAVE_AVX2_PATH)
alignas(32) float g_dct4Wide[18][24];  // g_dct4 transposed, padded for eight outputs at a time

__attribute__((target("avx2,fma"))) void Dct4Wide(const float* in, float* x) {
  __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0;
#pragma GCC unroll 18
  for (int k = 0; k < 18; ++k) {
    const __m256 v = _mm256_set1_ps(in[k]);
    const float* c = g_dct4Wide[k];
    a0 = _mm256_fmadd_ps(v, _mm256_load_ps(c), a0);
    a1 = _mm256_fmadd_ps(v, _mm256_load_ps(c + 8), a1);
    a2 = _mm256_fmadd_ps(v, _mm256_load_ps(c + 16), a2);
  }
  float t[24];
  _mm256_storeu_ps(t, a0);
  _mm256_storeu_ps(t + 8, a1);
  _mm256_storeu_ps(t + 16, a2);
  std::memcpy(x, t, sizeof(float) * 18);
}

bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}
#endif

// One long-block subband: the 18-value transform x, then with the signed windows (see
// g_signedWindow) out = first half + previous overlap, and the next overlap.
// kind: 0 scalar, 1 SSE2, 2 AVX2 with FMA.
// out, prev and the window share no memory with any other argument (in and overlap may be the
// same: in is read first), which lets the windowing loops run as vectors.
void InverseLong(const float* in, const float* __restrict signedWindow, const float* __restrict prev,
                 float* __restrict out, float* overlap, int kind) {
  float x[18];
#if defined(MP3_HAVE_AVX2_PATH)
  if (kind == 2) {
    Dct4Wide(in, x);
  } else
#endif
#if defined(__SSE2__)
  if (kind >= 1) {
    Dct4Vector(in, x);
  } else
#endif
  {
    (void)kind;
    Dct4Scalar(in, x);
  }
  float head[18], tail[18];
  for (int j = 0; j < 9; ++j) {
    head[j] = x[9 + j];
    head[9 + j] = x[17 - j];
    tail[j] = x[8 - j];
    tail[9 + j] = x[j];
  }
#if defined(__SSE2__)
  if (kind >= 1) {  // the same products and sums, four at a time
    for (int i = 0; i < 16; i += 4) {
      const __m128 h = _mm_mul_ps(_mm_loadu_ps(head + i), _mm_loadu_ps(signedWindow + i));
      _mm_storeu_ps(out + i, _mm_add_ps(h, _mm_loadu_ps(prev + i)));
      _mm_storeu_ps(overlap + i, _mm_mul_ps(_mm_loadu_ps(tail + i), _mm_loadu_ps(signedWindow + 18 + i)));
    }
    for (int i = 16; i < 18; ++i) {
      out[i] = head[i] * signedWindow[i] + prev[i];
      overlap[i] = tail[i] * signedWindow[18 + i];
    }
    return;
  }
#endif
  for (int i = 0; i < 18; ++i) out[i] = head[i] * signedWindow[i] + prev[i];
  for (int i = 0; i < 18; ++i) overlap[i] = tail[i] * signedWindow[18 + i];
}

// 36 outputs of one short-block subband: three overlapped 12-point transforms.
void InverseShort(const float* in, float* z) {
  std::memset(z, 0, sizeof(float) * 36);
  for (int w = 0; w < 3; ++w) {
    for (int i = 0; i < 12; ++i) {
      float acc = 0.0f;
      for (int k = 0; k < 6; ++k) acc += in[3 * k + w] * g_imdct12[i][k];
      z[6 + 6 * w + i] += acc * g_window[2][i];
    }
  }
}

}  // namespace

void Mp3InitTransformTables() {
  static const double kC[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
  const double pi = 4.0 * std::atan(1.0);
  for (int k = 0; k < 8; ++k) {
    const double d = std::sqrt(1.0 + kC[k] * kC[k]);
    g_cs[k] = static_cast<float>(1.0 / d);
    g_ca[k] = static_cast<float>(kC[k] / d);
  }
  for (int m = 0; m < 18; ++m)
    for (int k = 0; k < 18; ++k) g_dct4[m][k] = static_cast<float>(std::cos(pi * (2 * m + 1) * (2 * k + 1) / 72.0));
  for (int k = 0; k < 18; ++k)
    for (int m = 0; m < 20; ++m) g_dct4T[k][m] = m < 18 ? g_dct4[m][k] : 0.0f;
#if defined(MP3_HAVE_AVX2_PATH)
  for (int k = 0; k < 18; ++k)
    for (int m = 0; m < 24; ++m) g_dct4Wide[k][m] = m < 18 ? g_dct4[m][k] : 0.0f;
#endif
  for (int i = 0; i < 12; ++i)
    for (int k = 0; k < 6; ++k) g_imdct12[i][k] = static_cast<float>(std::cos(pi / 24.0 * (2 * i + 7) * (2 * k + 1)));
  for (int i = 0; i < 36; ++i) {
    const double longSine = std::sin(pi * (i + 0.5) / 36.0);
    g_window[0][i] = static_cast<float>(longSine);
    g_window[1][i] = static_cast<float>(i < 18 ? longSine : i < 24 ? 1.0 : i < 30 ? std::sin(pi * (i - 17.5) / 12.0) : 0.0);
    g_window[3][i] = static_cast<float>(i < 6 ? 0.0 : i < 12 ? std::sin(pi * (i - 5.5) / 12.0) : i < 18 ? 1.0 : longSine);
    g_window[2][i] = static_cast<float>(i < 12 ? std::sin(pi * (i + 0.5) / 12.0) : 0.0);
  }
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 36; ++i) g_signedWindow[t][i] = i < 9 ? g_window[t][i] : -g_window[t][i];
}

void Mp3Decoder::Antialias(int gr, int ch) {
  (void)gr;
  const Mp3BandSummary& s = summary_[ch];
  if (s.longBands == 0) return;
  float* x = spectrum_[ch][slot_];
  int n = s.blockType == 2 ? 1 : (nonZero_[ch] + 7) / 18;
  if (n > 31) n = 31;
#if defined(__SSE2__)
  if (simd_ != Simd::kScalar) {
    // Lines 18i + 10 ... 17 (read backwards) against 18i + 18 ... 25, four at a time.
    for (int i = 0; i < n; ++i) {
      float* lo = x + 18 * i + 10;
      float* hi = x + 18 * i + 18;
      for (int h = 0; h < 2; ++h) {
        const __m128 a = _mm_loadu_ps(lo + 4 - 4 * h);  // lines 17 - 4h - 3 ... 17 - 4h
        const __m128 b = _mm_loadu_ps(hi + 4 * h);
        const __m128 ar = _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 1, 2, 3));
        const __m128 cs = _mm_loadu_ps(g_cs + 4 * h), ca = _mm_loadu_ps(g_ca + 4 * h);
        const __m128 newLo = _mm_sub_ps(_mm_mul_ps(ar, cs), _mm_mul_ps(b, ca));
        const __m128 newHi = _mm_add_ps(_mm_mul_ps(b, cs), _mm_mul_ps(ar, ca));
        _mm_storeu_ps(lo + 4 - 4 * h, _mm_shuffle_ps(newLo, newLo, _MM_SHUFFLE(0, 1, 2, 3)));
        _mm_storeu_ps(hi + 4 * h, newHi);
      }
    }
  } else
#endif
  {
    for (int i = 0; i < n; ++i) {
      float* lo = x + 18 * i + 17;
      float* hi = x + 18 * i + 18;
      for (int k = 0; k < 8; ++k) {
        const float a = lo[-k], b = hi[k];
        lo[-k] = a * g_cs[k] - b * g_ca[k];
        hi[k] = b * g_cs[k] + a * g_ca[k];
      }
    }
  }
  if (nonZero_[ch] < 18 * n + 8) nonZero_[ch] = 18 * n + 8;
}

void Mp3Decoder::Transform(int gr, int ch, int slot) {
  (void)gr;
  const Mp3BandSummary& s = summary_[ch];
  float* xr = spectrum_[ch][slot];
  const float* prev = spectrum_[ch][slot ^ 1];
  int total = nonZero_[ch] < bandLimit_ ? nonZero_[ch] : bandLimit_;
  int longLines = s.blockType != 2 ? total : s.longBands ? longBounds_[s.longBands] : 0;
  if (longLines > total) longLines = total;
  const int longSb = (longLines + 17) / 18;
  int totalSb = s.blockType == 2 ? (total + 17) / 18 : longSb;
  if (totalSb < longSb) totalSb = longSb;
  const int prevSb = (overlapCount_[ch] + 17) / 18;
  const float* longWindow = g_signedWindow[s.blockType == 2 ? 0 : s.blockType];

#if defined(MP3_HAVE_AVX2_PATH)
  const int kind = simd_ == Simd::kScalar ? 0 : simd_ == Simd::kBest && HasWideVectors() ? 2 : 1;
#elif defined(__SSE2__)
  const int kind = simd_ == Simd::kScalar ? 0 : 1;
#else
  const int kind = 0;
#endif
  float z[36];
  for (int sb = 0; sb < 32; ++sb) {
    float* slotSb = xr + 18 * sb;
    const float* prevSbData = sb < prevSb ? prev + 18 * sb : kZeros;
    float out[18];
    if (sb < longSb) {
      // A set mixed_block_flag gives the two lowest subbands the normal window whatever
      // the block type (start and stop blocks too).
      InverseLong(slotSb, sb < 2 && s.mixedFlag ? g_signedWindow[0] : longWindow, prevSbData, out, slotSb, kind);
    } else if (sb < totalSb) {
      InverseShort(slotSb, z);
      for (int i = 0; i < 18; ++i) out[i] = z[i] + prevSbData[i];
      std::memcpy(slotSb, z + 18, sizeof(float) * 18);
    } else if (sb < prevSb) {
      std::memcpy(out, prevSbData, sizeof(out));
    } else {
      std::memset(out, 0, sizeof(out));
    }
    // Frequency inversion of the polyphase filterbank.
    float* samples = timeSamples_[sb];
#if defined(__SSE2__)
    if ((sb & 1) && kind >= 1) {  // negating flips the sign bit: the same as the loop below
      const __m128 odd = _mm_castsi128_ps(_mm_setr_epi32(0, INT32_MIN, 0, INT32_MIN));
      for (int t = 0; t < 16; t += 4) _mm_store_ps(samples + t, _mm_xor_ps(_mm_loadu_ps(out + t), odd));
      samples[16] = out[16];
      samples[17] = -out[17];
    } else
#endif
    if (sb & 1) {
      for (int t = 0; t < 18; t += 2) {
        samples[t] = out[t];
        samples[t + 1] = -out[t + 1];
      }
    } else {
      std::memcpy(samples, out, sizeof(out));
    }
  }
  overlapCount_[ch] = 18 * totalSb;
}
