#include "frame_decode.h"

#include "jpeg_markers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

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
// The bitmap the decode writes its picture into (stb's allocation of exactly its size gets
// it), and whether stb's rows came out blue first (through the colour conversion below).
uint8_t* g_bitmap = nullptr;       // this decode's bitmap
size_t g_bitmap_size = 0;
bool g_bitmap_given = false;        // stb has it as an allocation of its own
bool g_rows_bgra = false;
// Frames larger than this are refused rather than half allocated (8192 x 8192).
constexpr size_t kMaxFrameBytes = size_t(1) << 28;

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

void* StbMalloc(size_t size) {
  // stb asks for its picture with one byte to spare, which it never writes (the bitmap has it).
  if (g_bitmap && !g_bitmap_given && size == g_bitmap_size + 1 && t_blocks) {
    g_bitmap_given = true;  // handed out once
    return g_bitmap;
  }
  return t_blocks ? t_blocks->Get(size) : JpegDecoder::Blocks::Fresh(size);
}

void StbFree(void* p) {
  if (!p || (t_blocks && p == g_bitmap)) return;  // the caller's bitmap is not stb's to free
  if (t_blocks) {
    t_blocks->Put(p);
  } else {
    JpegDecoder::Blocks::Release(p);
  }
}

[[maybe_unused]] void* StbRealloc(void* p, size_t size) {  // stb needs it only for formats we leave out
  if (t_blocks && p && p == g_bitmap) {
    void* fresh = t_blocks->Get(size);
    if (fresh) std::memcpy(fresh, p, g_bitmap_size < size ? g_bitmap_size : size);
    return fresh;
  }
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
// stb 2.27 looks up a corrupt frame's Huffman codes with indexes outside its own tables (reads
// inside its decoder's memory, which the address checks still watch): not for the bounds check.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("bounds"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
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

// Red and blue trade places in n pixels of four bytes.
void SwapRedBlue(uint8_t* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m128i low = _mm_set1_epi32(0xFF);
  for (; i + 4 <= n; i += 4, p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i r = _mm_slli_epi32(_mm_and_si128(v, low), 16);
    const __m128i b = _mm_and_si128(_mm_srli_epi32(v, 16), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_and_si128(v, keep), _mm_or_si128(r, b)));
  }
#endif
  for (; i < n; ++i, p += 4) {
    const uint8_t r = p[0];
    p[0] = p[2];
    p[2] = r;
  }
}

// YCbCr to blue-first pixels, as the bitmap wants them: stb's SIMD conversion with its
// fixed-point constants and rounding, so the picture stays stb's to the bit, but packed blue
// first. The last pixels of a row (fewer than eight) go through stb's own and are swapped.
void (*g_ycc)(stbi_uc*, const stbi_uc*, const stbi_uc*, const stbi_uc*, int, int) = nullptr;

void YccToBgraRow(stbi_uc* out, const stbi_uc* y, const stbi_uc* cb, const stbi_uc* cr, int count, int step) {
  if (step != 4) return g_ycc(out, y, cb, cr, count, step);
  int i = 0;
#if defined(__SSE2__)
  const __m128i flip = _mm_set1_epi8(-0x80);
  const __m128i y_round = _mm_set1_epi8(static_cast<char>(128));
  const __m128i cr_r = _mm_set1_epi16(static_cast<short>(1.40200f * 4096.0f + 0.5f));
  const __m128i cr_g = _mm_set1_epi16(static_cast<short>(-static_cast<short>(0.71414f * 4096.0f + 0.5f)));
  const __m128i cb_g = _mm_set1_epi16(static_cast<short>(-static_cast<short>(0.34414f * 4096.0f + 0.5f)));
  const __m128i cb_b = _mm_set1_epi16(static_cast<short>(1.77200f * 4096.0f + 0.5f));
  const __m128i opaque = _mm_set1_epi16(255);
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8, out += 32) {
    // Luma as 16 * y + 8; chroma centred on zero, in the high byte.
    const __m128i yw = _mm_srli_epi16(
        _mm_unpacklo_epi8(y_round, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + i))), 4);
    const __m128i crw =
        _mm_unpacklo_epi8(zero, _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + i)), flip));
    const __m128i cbw =
        _mm_unpacklo_epi8(zero, _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + i)), flip));
    const __m128i r = _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(cr_r, crw), yw), 4);
    const __m128i g = _mm_srai_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mulhi_epi16(cb_g, cbw), yw), _mm_mulhi_epi16(crw, cr_g)), 4);
    const __m128i b = _mm_srai_epi16(_mm_add_epi16(yw, _mm_mulhi_epi16(cbw, cb_b)), 4);
    // b0..b7 r0..r7 and g0..g7 a0..a7, interleaved to b g r a per pixel.
    const __m128i br = _mm_packus_epi16(b, r);
    const __m128i ga = _mm_packus_epi16(g, opaque);
    const __m128i lo = _mm_unpacklo_epi8(br, ga);
    const __m128i hi = _mm_unpackhi_epi8(br, ga);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(lo, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(lo, hi));
  }
#endif
  if (i < count) {
    g_ycc(out, y + i, cb + i, cr + i, count - i, 4);
    SwapRedBlue(out, static_cast<size_t>(count - i));
  }
  g_rows_bgra = true;
}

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
  g_ycc = j->YCbCr_to_RGB_kernel;
  j->YCbCr_to_RGB_kernel = YccToBgraRow;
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
  std::lock_guard<std::mutex> turn(g_decode_lock);
  t_blocks = &blocks_;
  const bool ok = DecodeInto(jpeg, out, error);
  g_bitmap = nullptr;
  g_bitmap_given = false;
  g_flat = nullptr;
  t_blocks = nullptr;
  return ok;
}

// Under the decode lock, with this decoder's blocks in t_blocks.
bool JpegDecoder::DecodeInto(const std::string& jpeg, FrameBitmap* out, std::string* error) {
  if (!HuffmanTablesFit(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size())) {
    *error = "Huffman table with more than 256 codes";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(jpeg.data()), static_cast<int>(jpeg.size()), &w, &h,
                             &channels)) {
    *error = stbi_failure_reason() ? stbi_failure_reason() : "undecodable frame";
    return false;
  }
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (n > kMaxFrameBytes / 4) {
    *error = "frame too large";
    return false;
  }
  // The picture is written straight into the bitmap: same size as last time, no allocation.
  try {
    out->bgra.reserve(n * 4 + 1);
    out->bgra.resize(n * 4);
  } catch (const std::bad_alloc&) {
    *error = "out of memory";
    return false;
  }
  g_bitmap = out->bgra.data();
  g_bitmap_size = out->bgra.size();
  g_bitmap_given = false;
  g_rows_bgra = false;
  g_flat = flat_.data();
  // Four channels: stb's SIMD colour conversion only writes those, and the bitmap wants four.
  int got_w = 0, got_h = 0;
  unsigned char* pixels = LoadJpeg(jpeg, &got_w, &got_h, &channels, 4);
  if (!pixels || got_w != w || got_h != h) {
    *error = !pixels && stbi_failure_reason() ? stbi_failure_reason() : "undecodable frame";
    if (pixels && pixels != out->bgra.data()) stbi_image_free(pixels);
    out->width = out->height = 0;  // what is in the bitmap now is no picture
    out->bgra.clear();
    return false;
  }
  out->width = w;
  out->height = h;
  // Should stb have put the picture elsewhere (another of its buffers of that very size took
  // the bitmap), it is copied over.
  in_place_ = pixels == out->bgra.data();
  if (!in_place_) {
    std::memcpy(out->bgra.data(), pixels, n * 4);
    stbi_image_free(pixels);
  }
  // Pictures that were not colour-converted (grey, RGB, CMYK) come out red first.
  if (!g_rows_bgra) SwapRedBlue(out->bgra.data(), n);
  return true;
}
