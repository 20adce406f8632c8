#include "frame_decode.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The decode this thread runs now: stb's allocations go to its blocks (null outside Decode,
// when stb is used directly).
thread_local JpegDecoder::Blocks* t_blocks = nullptr;
// Its table of flat blocks, for the inverse transform: looked up for every block, so a plain
// variable rather than a thread's own (decodes take turns).
std::mutex g_decode_lock;
int16_t* g_flat = nullptr;

}  // namespace

// stb allocates the same few large blocks for every frame (the picture, its planes, the
// decoder) and frees them again; memory fresh from the system costs a page fault per page, so
// a decoder keeps its freed blocks for its next frame of the same size.
JpegDecoder::Blocks::~Blocks() {
  for (void* b : free_) std::free(b);
}

void* JpegDecoder::Blocks::Get(size_t size) {
  for (size_t i = 0; i < free_.size(); ++i) {
    if (SizeOf(free_[i]) == size) {
      void* b = free_[i];
      free_.erase(free_.begin() + i);
      return Payload(b);
    }
  }
  return Fresh(size);
}

void JpegDecoder::Blocks::Put(void* payload) {
  if (!payload) return;
  if (free_.size() == kKept) {
    std::free(free_.front());
    free_.erase(free_.begin());
  }
  free_.push_back(static_cast<char*>(payload) - kHeader);
}

void* JpegDecoder::Blocks::Resize(void* payload, size_t size) {
  void* fresh = Get(size);
  if (fresh && payload) {
    const size_t old = PayloadSize(payload);
    std::memcpy(fresh, payload, old < size ? old : size);
  }
  if (fresh) Put(payload);
  return fresh;
}

size_t JpegDecoder::Blocks::SizeOf(void* block) {
  size_t size;
  std::memcpy(&size, block, sizeof size);
  return size;
}

void* JpegDecoder::Blocks::Fresh(size_t size) {
  void* b = std::malloc(kHeader + size);
  if (!b) return nullptr;
  std::memcpy(b, &size, sizeof size);
  return Payload(b);
}

void JpegDecoder::Blocks::Release(void* payload) {
  if (payload) std::free(static_cast<char*>(payload) - kHeader);
}

namespace {

void* StbMalloc(size_t size) { return t_blocks ? t_blocks->Get(size) : JpegDecoder::Blocks::Fresh(size); }

void StbFree(void* p) {
  if (t_blocks) {
    t_blocks->Put(p);
  } else {
    JpegDecoder::Blocks::Release(p);
  }
}

void* StbRealloc(void* p, size_t size) {
  if (t_blocks) return t_blocks->Resize(p, size);
  void* fresh = JpegDecoder::Blocks::Fresh(size);
  if (fresh && p) {
    const size_t old = JpegDecoder::Blocks::PayloadSize(p);
    std::memcpy(fresh, p, old < size ? old : size);
    JpegDecoder::Blocks::Release(p);
  }
  return fresh;
}

}  // namespace

#define STBI_MALLOC(size) StbMalloc(size)
#define STBI_REALLOC(p, size) StbRealloc(p, size)
#define STBI_FREE(p) StbFree(p)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// stb keeps its SSE2 paths off on 32-bit MinGW for fear of a misaligned stack; our build
// realigns it on entry to every function (-mstackrealign), so let it use them.
#define STBI_MINGW_ENABLE_SSE2
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// stb's inverse transform for one 8x8 block, with a short cut: in screencast frames most
// blocks are flat (no coefficient but the first), and a flat block comes out as one value.
// That value is what stb's own transform gives for it, learnt the first time each first
// coefficient is seen, so the picture stays stb's to the bit.
void (*g_idct)(stbi_uc*, int, short*) = nullptr;

bool OnlyFirstCoefficient(const short* data) {
#if defined(__SSE2__)
  const __m128i* v = reinterpret_cast<const __m128i*>(data);
  __m128i any = _mm_andnot_si128(_mm_set_epi16(0, 0, 0, 0, 0, 0, 0, -1), _mm_loadu_si128(v));
  for (int i = 1; i < 8; ++i) any = _mm_or_si128(any, _mm_loadu_si128(v + i));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
#else
  for (int i = 1; i < 64; ++i)
    if (data[i]) return false;
  return true;
#endif
}

constexpr int16_t kUnknown = -1, kNotFlat = -2;

void FlatAwareIdct(stbi_uc* out, int stride, short* data) {
  if (!OnlyFirstCoefficient(data)) return g_idct(out, stride, data);
  int16_t& value = g_flat[static_cast<uint16_t>(data[0])];
  if (value == kUnknown) {
    g_idct(out, stride, data);
    value = out[0];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (out[y * stride + x] != out[0]) value = kNotFlat;
    return;
  }
  if (value == kNotFlat) return g_idct(out, stride, data);
  for (int y = 0; y < 8; ++y) std::memset(out + y * stride, value, 8);
}

// stbi_load_from_memory for a JPEG, with the transform above in stb's decoder.
stbi_uc* LoadJpeg(const std::string& jpeg, int* w, int* h, int* channels, int want) {
  stbi__context context;
  stbi__start_mem(&context, reinterpret_cast<const stbi_uc*>(jpeg.data()), static_cast<int>(jpeg.size()));
  auto* j = static_cast<stbi__jpeg*>(stbi__malloc(sizeof(stbi__jpeg)));
  if (!j) return stbi__errpuc("outofmem", "Out of memory");
  j->s = &context;
  stbi__setup_jpeg(j);
  g_idct = j->idct_block_kernel;
  j->idct_block_kernel = FlatAwareIdct;
  stbi_uc* result = load_jpeg_image(j, w, h, channels, want);
  STBI_FREE(j);
  return result;
}

}  // namespace

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool Base64Decode(const std::string& text, std::string* out) {
  out->clear();
  if (text.size() % 4 != 0) return false;
  out->reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad) return false;  // data after padding
      v[k] = Base64Value(c);
      if (v[k] < 0) return false;
    }
    const uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out->push_back(static_cast<char>(n >> 16));
    if (pad < 2) out->push_back(static_cast<char>((n >> 8) & 0xFF));
    if (pad < 1) out->push_back(static_cast<char>(n & 0xFF));
  }
  return true;
}

std::string Base64Encode(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = bytes.size() - i;
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (n > 1) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (n > 2) v |= uint8_t(bytes[i + 2]);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(n > 1 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back(n > 2 ? kAlphabet[v & 63] : '=');
  }
  return out;
}

bool JpegDecoder::Decode(const std::string& jpeg, FrameBitmap* out, std::string* error) {
  if (flat_.empty()) flat_.assign(1 << 16, kUnknown);
  std::unique_lock<std::mutex> turn(g_decode_lock);
  t_blocks = &blocks_;
  g_flat = flat_.data();
  int w = 0, h = 0, channels = 0;
  // Four channels: stb's SIMD colour conversion only writes those, and the bitmap wants four.
  unsigned char* rgba = LoadJpeg(jpeg, &w, &h, &channels, 4);
  g_flat = nullptr;
  turn.unlock();
  if (!rgba) {
    *error = stbi_failure_reason() ? stbi_failure_reason() : "undecodable frame";
    t_blocks = nullptr;
    return false;
  }
  out->width = w;
  out->height = h;
  const size_t n = static_cast<size_t>(w) * h;
  out->bgra.resize(n * 4);  // same size as last time: no allocation
  // R and B trade places; a JPEG has no alpha, stb writes 0xFF there.
  const uint8_t* src = rgba;
  uint8_t* dst = out->bgra.data();
  size_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time: the one pass over the whole picture besides stb's own.
  const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m128i low = _mm_set1_epi32(0xFF);
  for (; i + 4 <= n; i += 4, src += 16, dst += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i r = _mm_slli_epi32(_mm_and_si128(v, low), 16);
    const __m128i b = _mm_and_si128(_mm_srli_epi32(v, 16), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_and_si128(v, keep), _mm_or_si128(r, b)));
  }
#endif
  for (; i < n; ++i, src += 4, dst += 4) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = src[3];
  }
  stbi_image_free(rgba);
  t_blocks = nullptr;
  return true;
}
