#include "frame_decode.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The blocks of the decode running now (decodes take turns): stb's allocations go there.
std::mutex g_decode_lock;
JpegDecoder::Blocks* g_blocks = nullptr;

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
  void* b = std::malloc(kHeader + size);
  if (!b) return nullptr;
  std::memcpy(b, &size, sizeof size);
  return Payload(b);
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
    const size_t old = SizeOf(static_cast<char*>(payload) - kHeader);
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

#define STBI_MALLOC(size) g_blocks->Get(size)
#define STBI_REALLOC(p, size) g_blocks->Resize(p, size)
#define STBI_FREE(p) g_blocks->Put(p)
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
  std::lock_guard<std::mutex> guard(g_decode_lock);
  g_blocks = &blocks_;
  int w = 0, h = 0, channels = 0;
  // Four channels: stb's SIMD colour conversion only writes those, and the bitmap wants four.
  unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(jpeg.data()),
                                              static_cast<int>(jpeg.size()), &w, &h, &channels, 4);
  if (!rgba) {
    *error = stbi_failure_reason() ? stbi_failure_reason() : "undecodable frame";
    g_blocks = nullptr;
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
  g_blocks = nullptr;
  return true;
}
