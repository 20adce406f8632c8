// Polyphase synthesis: a 32-point DCT per subband-sample slot into the channel's 512-value ring,
// then 16 multiply-adds per output sample with the standard's window, truncation toward zero
// and clipping to 16 bits.
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define MP3_HAVE_AVX2_PATH 1
#endif

#include "Mp3Decoder.h"
#include "Mp3Stages.h"

namespace {

float g_dctCoef[31];    // 0.5 / cos(pi (2p + 1) / (4n)) for n = 16, 8, 4, 2, 1
float g_synthWin[264];  // [16j + k] = D[j + 32k]; [256 + m] = -D[48 + 64m]: output in the standard's sign

// The prototype of the standard's synthesis window D (ISO/IEC 11172-3 Table 3-B.3) in units of
// 2^-16, entries 0 ... 256; D[i] carries a sign flip per block of 64 and D[512 - i] = -D[i].
const int32_t kWindowPrototype[257] = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,     -3,     -4,
    -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,    -13,    -14,    -16,    -17,
    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,    -41,    -45,    -49,    -53,    -58,    -63,
    -68,    -73,    -79,    -85,    -91,    -97,    -104,   -111,   -117,   -125,   -132,   -139,   -147,   -154,
    -161,   -169,   -176,   -183,   -190,   -196,   -202,   -208,   -213,   -218,   -222,   -225,   -227,   -228,
    -228,   -227,   -224,   -221,   -215,   -208,   -200,   -189,   -177,   -163,   -146,   -127,   -106,   -83,
    -57,    -29,    2,      36,     72,     111,    153,    197,    244,    294,    347,    401,    459,    519,
    581,    645,    711,    779,    848,    919,    991,    1064,   1137,   1210,   1283,   1356,   1428,   1498,
    1567,   1634,   1698,   1759,   1817,   1870,   1919,   1962,   2001,   2032,   2057,   2075,   2085,   2087,
    2080,   2063,   2037,   2000,   1952,   1893,   1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,
    794,    605,    402,    185,    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,
    -3004,  -3351,  -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,
    -7910,  -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,  -9966,  -9935,
    -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,  -6574,  -5959,  -5288,  -4561,
    -3776,  -2935,  -2037,  -1082,  -70,    998,    2122,   3300,   4533,   5818,   7154,   8540,   9975,   11455,
    12980,  14548,  16155,  17799,  19478,  21189,  22929,  24694,  26482,  28289,  30112,  31947,  33791,  35640,
    37489,  39336,  41176,  43006,  44821,  46617,  48390,  50137,  51853,  53534,  55178,  56778,  58333,  59838,
    61289,  62684,  64019,  65290,  66494,  67629,  68692,  69679,  70590,  71420,  72169,  72835,  73415,  73908,
    74313,  74630,  74856,  74992,  75038,
};

double SynthesisWindowD(int i) {
  const int folded = i <= 256 ? i : 512 - i;
  double d = kWindowPrototype[folded] / 65536.0;
  if ((folded / 64) & 1) d = -d;
  if (i > 256 && folded % 64 != 0) d = -d;
  return d;
}

// Lee's fast DCT-II: out[m] = sum x[k] cos(pi m (2k + 1) / (2N)) for N = 2n. T is float, or
// four floats for four time slots transformed at once.
inline float Scale(float c, float x) { return c * x; }

template <int N, typename T>
struct LeeDct {
  static void Run(const T* x, T* out, const float* coef) {
    constexpr int h = N / 2;
    T g[h], d[h], gg[h], dd[h];
    for (int p = 0; p < h; ++p) {
      g[p] = x[p] + x[N - 1 - p];
      d[p] = Scale(coef[p], x[p] - x[N - 1 - p]);
    }
    LeeDct<h, T>::Run(g, gg, coef + h);
    LeeDct<h, T>::Run(d, dd, coef + h);
    for (int m = 0; m < h - 1; ++m) {
      out[2 * m] = gg[m];
      out[2 * m + 1] = dd[m] + dd[m + 1];
    }
    out[N - 2] = gg[h - 1];
    out[N - 1] = dd[h - 1];
  }
};
template <typename T>
struct LeeDct<1, T> {
  static void Run(const T* x, T* out, const float*) { out[0] = x[0]; }
};

#if defined(__SSE2__)
struct Float4 {
  __m128 v;
};
inline Float4 operator+(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline Float4 operator-(Float4 a, Float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline Float4 Scale(float c, Float4 x) { return {_mm_mul_ps(_mm_set1_ps(c), x.v)}; }
#endif

#if defined(__SSE2__)
// The same window for four output samples at a time: group g of the low half (samples 4g ...)
// or of the high half (samples 17 + 4g ..., the last lane unused), per step m one coefficient
// for the ring values that rise with the sample and one for those that fall.
alignas(16) float g_simdRise[2][4][8][4];
alignas(16) float g_simdFall[2][4][8][4];

void InitVectorWindow() {
  std::memset(g_simdRise, 0, sizeof(g_simdRise));
  std::memset(g_simdFall, 0, sizeof(g_simdFall));
  for (int g = 0; g < 4; ++g) {
    for (int lane = 0; lane < 4; ++lane) {
      const int low = 4 * g + lane;
      for (int m = 0; m < 8; ++m) {
        g_simdRise[0][g][m][lane] = g_synthWin[16 * low + 2 * m];
        g_simdFall[0][g][m][lane] = -g_synthWin[16 * low + 2 * m + 1];
      }
      const int high = 17 + 4 * g + lane;
      if (high > 31) continue;
      const float* c = g_synthWin + 255 - 16 * (high - 17);
      for (int m = 0; m < 8; ++m) {
        g_simdFall[1][g][m][lane] = c[-2 * m];
        g_simdRise[1][g][m][lane] = c[-2 * m - 1];
      }
    }
  }
}

// 16 sums of one half: ring values rising from pos + rise, falling from pos + fall (the ring is
// doubled, so no index wraps).
inline void WindowHalf(const float* ring, int half, float* sums) {
  for (int g = 0; g < 4; ++g) {
    const float* up = ring + (half ? 33 + 4 * g : 16 + 4 * g);
    const float* down = ring + (half ? 31 - 4 * g : 48 - 4 * g) - 3;
    const float(*rise)[4] = g_simdRise[half][g];
    const float(*fall)[4] = g_simdFall[half][g];
    __m128 acc0 = _mm_setzero_ps(), acc1 = _mm_setzero_ps();
#pragma GCC unroll 8
    for (int m = 0; m < 8; ++m) {
      __m128 d = _mm_loadu_ps(down + 64 * m);
      d = _mm_shuffle_ps(d, d, _MM_SHUFFLE(0, 1, 2, 3));
      acc0 = _mm_add_ps(acc0, _mm_mul_ps(_mm_load_ps(rise[m]), _mm_loadu_ps(up + 64 * m)));
      acc1 = _mm_add_ps(acc1, _mm_mul_ps(_mm_load_ps(fall[m]), d));
    }
    _mm_storeu_ps(sums + 4 * g, _mm_add_ps(acc0, acc1));
  }
}

#if defined(MP3_HAVE_AVX2_PATH)
// Eight samples at a time with fused multiply-adds, for processors that have them (checked at
// run time): group g of the low half holds samples 8g ..., of the high half 17 + 8g ...
alignas(32) float g_wideRise[2][2][8][8];
alignas(32) float g_wideFall[2][2][8][8];

void InitWideWindow() {
  std::memset(g_wideRise, 0, sizeof(g_wideRise));
  std::memset(g_wideFall, 0, sizeof(g_wideFall));
  for (int half = 0; half < 2; ++half)
    for (int g = 0; g < 2; ++g)
      for (int lane = 0; lane < 8; ++lane) {
        const int k = 8 * g + lane;  // index within the half's 16 sums
        if (half == 1 && k > 14) continue;
        for (int m = 0; m < 8; ++m) {
          g_wideRise[half][g][m][lane] = g_simdRise[half][k / 4][m][k % 4];
          g_wideFall[half][g][m][lane] = g_simdFall[half][k / 4][m][k % 4];
        }
      }
}

__attribute__((target("avx2,fma"))) void WindowHalfWide(const float* ring, int half, float* sums) {
  for (int g = 0; g < 2; ++g) {
    const float* up = ring + (half ? 33 + 8 * g : 16 + 8 * g);
    const float* down = ring + (half ? 31 - 8 * g : 48 - 8 * g) - 7;
    __m256 acc0 = _mm256_setzero_ps(), acc1 = _mm256_setzero_ps();
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
#pragma GCC unroll 8
    for (int m = 0; m < 8; ++m) {
      const __m256 d = _mm256_permutevar8x32_ps(_mm256_loadu_ps(down + 64 * m), reverse);
      acc0 = _mm256_fmadd_ps(_mm256_load_ps(g_wideRise[half][g][m]), _mm256_loadu_ps(up + 64 * m), acc0);
      acc1 = _mm256_fmadd_ps(_mm256_load_ps(g_wideFall[half][g][m]), d, acc1);
    }
    _mm256_storeu_ps(sums + 8 * g, _mm256_add_ps(acc0, acc1));
  }
}

bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}
#endif

// Clipped and truncated toward zero, four at a time.
inline void ToSamples(const float* sums, int32_t* out, int n) {
  const __m128 hi = _mm_set1_ps(32767.0f), lo = _mm_set1_ps(-32768.0f);
  for (int i = 0; i < n; i += 4) {
    const __m128 v = _mm_max_ps(_mm_min_ps(_mm_loadu_ps(sums + i), hi), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_cvttps_epi32(v));
  }
}

// 32 samples already in 16-bit range to the output, four or eight at a time. Interleaved stereo
// is written as whole pairs: the other channel's half of each pair is kept as it is.
inline void StoreSamples(const int32_t* samples, int16_t* o, int stride, int lane) {
  if (stride == 1) {
    for (int j = 0; j < 32; j += 8) {
      const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(samples + j));
      const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(samples + j + 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + j), _mm_packs_epi32(a, b));
    }
  } else if (stride == 2) {
    int16_t* pairs = o - lane;
    const __m128i keep = _mm_set1_epi32(lane ? 0x0000FFFF : static_cast<int>(0xFFFF0000u));
    for (int j = 0; j < 32; j += 4) {
      __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(samples + j));
      v = lane ? _mm_slli_epi32(v, 16) : _mm_andnot_si128(keep, v);
      __m128i* at = reinterpret_cast<__m128i*>(pairs + 2 * j);
      _mm_storeu_si128(at, _mm_or_si128(v, _mm_and_si128(_mm_loadu_si128(at), keep)));
    }
  } else {
    for (int j = 0; j < 32; ++j) o[j * stride] = static_cast<int16_t>(samples[j]);
  }
}
#endif

inline int16_t ToSample(float v) {
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int16_t>(static_cast<int>(v));  // truncation toward zero
}

}  // namespace

void Mp3InitSynthesisTables() {
  const double pi = 4.0 * std::atan(1.0);
  int at = 0;
  for (int n = 16; n >= 1; n /= 2)
    for (int p = 0; p < n; ++p) g_dctCoef[at++] = static_cast<float>(0.5 / std::cos(pi * (2 * p + 1) / (4.0 * n)));
  for (int j = 0; j < 16; ++j)
    for (int k = 0; k < 16; ++k) g_synthWin[16 * j + k] = static_cast<float>(SynthesisWindowD(j + 32 * k));
  for (int m = 0; m < 8; ++m) g_synthWin[256 + m] = static_cast<float>(-SynthesisWindowD(48 + 64 * m));
#if defined(__SSE2__)
  InitVectorWindow();
#endif
#if defined(MP3_HAVE_AVX2_PATH) && defined(__SSE2__)
  InitWideWindow();
#endif
}

void Mp3Decoder::Synthesize(int ch, int16_t* out, int stride) {
  float* ring = ring_[ch];
#if defined(__SSE2__)
  if (simd_ != Simd::kScalar) {
#if defined(MP3_HAVE_AVX2_PATH)
    const bool wide = simd_ == Simd::kBest && HasWideVectors();
#else
    const bool wide = false;
#endif
    alignas(16) float spectra[4][32];
    for (int t = 0; t < 18; ++t) {
      if (t % 4 == 0) {
        // The transforms of four slots at once, then one slot after the other into the ring:
        // a slot's window still needs the ring entry that the next slot overwrites.
        Float4 x[32], y[32];
#pragma GCC unroll 32
        for (int k = 0; k < 32; ++k) x[k].v = _mm_load_ps(timeSamples_[k] + t);
        LeeDct<32, Float4>::Run(x, y, g_dctCoef);
        for (int m = 0; m < 32; m += 4) {
          __m128 a = y[m].v, b = y[m + 1].v, c = y[m + 2].v, d = y[m + 3].v;
          _MM_TRANSPOSE4_PS(a, b, c, d);
          _mm_store_ps(spectra[0] + m, a);
          _mm_store_ps(spectra[1] + m, b);
          _mm_store_ps(spectra[2] + m, c);
          _mm_store_ps(spectra[3] + m, d);
        }
      }
      const int pos = ringPos_[ch];
      std::memcpy(ring + pos, spectra[t % 4], sizeof(float) * 32);
      std::memcpy(ring + pos + 512, spectra[t % 4], sizeof(float) * 32);
      alignas(16) float sums[36];
#if defined(MP3_HAVE_AVX2_PATH)
      if (wide) {
        WindowHalfWide(ring + pos, 0, sums);
        WindowHalfWide(ring + pos, 1, sums + 17);
      } else
#endif
      {
        WindowHalf(ring + pos, 0, sums);
        WindowHalf(ring + pos, 1, sums + 17);
      }
      float middle = 0.0f;
      for (int m = 0; m < 8; ++m) middle += g_synthWin[256 + m] * ring[pos + 32 + 64 * m];
      sums[16] = middle;
      alignas(16) int32_t samples[36];
      ToSamples(sums, samples, 32);
      StoreSamples(samples, out + t * 32 * stride, stride, ch);
      ringPos_[ch] = (pos - 32) & 511;
    }
    return;
  }
#endif
  for (int t = 0; t < 18; ++t) {
    const int pos = ringPos_[ch];
    float x[32];
    for (int k = 0; k < 32; ++k) x[k] = timeSamples_[k][t];
    LeeDct<32, float>::Run(x, ring + pos, g_dctCoef);
    int16_t* o = out + t * 32 * stride;
    for (int j = 0; j < 16; ++j) {
      const int s = pos + 16 + j, b = pos + 48 - j;
      const float* c = g_synthWin + 16 * j;
      float sum = 0.0f;
      for (int m = 0; m < 8; ++m) sum += c[2 * m] * ring[(s + 64 * m) & 511] - c[2 * m + 1] * ring[(b + 64 * m) & 511];
      o[j * stride] = ToSample(sum);
    }
    {
      float sum = 0.0f;
      for (int m = 0; m < 8; ++m) sum += g_synthWin[256 + m] * ring[(pos + 32 + 64 * m) & 511];
      o[16 * stride] = ToSample(sum);
    }
    for (int j = 17; j < 32; ++j) {
      const int s = pos + 48 - j, b = pos + 16 + j;
      const float* c = g_synthWin + 255 - 16 * (j - 17);
      float sum = 0.0f;
      for (int m = 0; m < 8; ++m) sum += c[-2 * m] * ring[(s + 64 * m) & 511] + c[-2 * m - 1] * ring[(b + 64 * m) & 511];
      o[j * stride] = ToSample(sum);
    }
    ringPos_[ch] = (pos - 32) & 511;
  }
}
