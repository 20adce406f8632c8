#include "image_codec.h"

#include <climits>
#include <cstring>
#include <new>

// Only the formats the modules serve; sizes past our limit never reach an allocation.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
// stb leaves out its SSE2 paths on 32-bit MinGW for fear of a stack aligned to 4 bytes;
// every module entry point realigns the stack (CODEC_EXPORT), so they are safe to use.
#define STBI_MINGW_ENABLE_SSE2
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

bool CodecSizeAcceptable(long long width, long long height) {
  return width > 0 && height > 0 && width <= kCodecMaxSide && height <= kCodecMaxSide &&
         width * height <= static_cast<long long>(kCodecMaxPixels);
}

bool CodecImage::HasTransparency() const {
  for (size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 0xFF) return true;
  }
  return false;
}

namespace {

bool KindMatches(CodecKind kind, stbi__context* s) {
  switch (kind) {
    case CodecKind::Png:
      return stbi__png_test(s) != 0;
    case CodecKind::Jpeg:
      return stbi__jpeg_test(s) != 0;
    case CodecKind::Tga:
      return stbi__tga_test(s) != 0;
  }
  return false;
}

// stb fills what a cut file lacks with zeros; the modules report such files as corrupt.
// An uncompressed TGA must hold all its pixels.
bool TgaComplete(const uint8_t* d, size_t size) {
  if (size < 18) return false;
  const int type = d[2];
  if (type != 1 && type != 2 && type != 3) return true;  // run-length: checked while decoding
  const size_t mapBytes = d[1] == 1 ? static_cast<size_t>(d[5] | (d[6] << 8)) * ((d[7] + 7) / 8) : 0;
  const size_t pixels = static_cast<size_t>(d[12] | (d[13] << 8)) * (d[14] | (d[15] << 8));
  const size_t need = 18 + d[0] + mapBytes + pixels * ((d[16] + 7) / 8);
  return size >= need;
}

// A JPEG is walked marker by marker before stb sees it: it must reach its end marker
// (stb fills a cut file with grey), and every Huffman table must hold at most 256 codes:
// the stb in Debian writes past its size table for more.
bool HuffmanTablesValid(const uint8_t* p, const uint8_t* end) {
  while (p < end) {
    if (end - p < 17 || (p[0] >> 4) > 1 || (p[0] & 15) > 3) return false;
    size_t codes = 0;
    for (int i = 1; i <= 16; ++i) codes += p[i];
    if (codes > 256 || codes > static_cast<size_t>(end - p - 17)) return false;
    p += 17 + codes;
  }
  return true;
}

bool JpegStructureValid(const uint8_t* d, size_t size) {
  if (size < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
  size_t at = 2;
  while (at + 2 <= size) {
    if (d[at] != 0xFF) return false;
    const uint8_t marker = d[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    if (size - at < 4) return false;
    const size_t length = (static_cast<size_t>(d[at + 2]) << 8) | d[at + 3];
    if (length < 2 || length > size - at - 2) return false;
    if (marker == 0xC4 && !HuffmanTablesValid(d + at + 4, d + at + 2 + length)) return false;
    at += 2 + length;
    if (marker == 0xDA) {  // entropy-coded data up to the next marker
      while (at + 1 < size) {
        if (d[at] != 0xFF) {
          ++at;
        } else if (d[at + 1] == 0x00 || (d[at + 1] >= 0xD0 && d[at + 1] <= 0xD7)) {
          at += 2;
        } else if (d[at + 1] == 0xFF) {
          ++at;
        } else {
          break;
        }
      }
    }
  }
  return false;
}

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

bool CodecDecode(CodecKind kind, const uint8_t* data, size_t size, CodecImage* out) try {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
  stbi__context s;
  stbi__start_mem(&s, data, static_cast<int>(size));
  if (!KindMatches(kind, &s)) return false;
  if (kind == CodecKind::Tga && !TgaComplete(data, size)) return false;
  if (kind == CodecKind::Jpeg && !JpegStructureValid(data, size)) return false;
  int w = 0, h = 0, comp = 0;
  // The header alone first, so a refused size costs no allocation.
  stbi__start_mem(&s, data, static_cast<int>(size));
  if (!stbi__info_main(&s, &w, &h, &comp) || !CodecSizeAcceptable(w, h)) return false;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
  if (!pixels) return false;
  if (!CodecSizeAcceptable(w, h)) {
    stbi_image_free(pixels);
    return false;
  }
  out->width = w;
  out->height = h;
  out->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
} catch (const std::bad_alloc&) {
  return false;  // too large for this process: a failure like any other
}

bool CodecEncodeJpeg(const uint8_t* pixels, int width, int height, int channels, int quality, std::string* out) try {
  if (!pixels || !CodecSizeAcceptable(width, height) || (channels != 3 && channels != 4)) return false;
  if (quality < 1 || quality > 100) quality = 90;
  out->clear();
  return stbi_write_jpg_to_func(AppendBytes, out, width, height, channels, pixels, quality) != 0 && !out->empty();
} catch (const std::bad_alloc&) {
  return false;  // too large for this process: a failure like any other
}

bool CodecEncodePng(const uint8_t* pixels, int width, int height, int channels, std::string* out) try {
  if (!pixels || !CodecSizeAcceptable(width, height) || (channels != 3 && channels != 4)) return false;
  out->clear();
  return stbi_write_png_to_func(AppendBytes, out, width, height, channels, pixels, width * channels) != 0 &&
         !out->empty();
} catch (const std::bad_alloc&) {
  return false;  // too large for this process: a failure like any other
}

bool TgaReadInfo(const uint8_t* data, size_t size, TgaInfo* info) try {
  if (!data || size < 18) return false;
  const int idLength = data[0];
  const int mapType = data[1];
  const int mapFirst = data[3] | (data[4] << 8);
  const int mapLength = data[5] | (data[6] << 8);
  const int mapBits = data[7];
  info->pixelDepth = data[16];
  info->paletteEntries = mapType == 1 ? mapLength : 0;
  info->paletteEntryBits = mapType == 1 ? mapBits : 0;
  info->palette.clear();
  if (mapType == 1) {
    const size_t bytes = static_cast<size_t>(mapLength) * ((mapBits + 7) / 8);
    const size_t at = 18 + static_cast<size_t>(idLength);
    if (at > size || bytes > size - at) return false;
    info->palette.assign(data + at, data + at + bytes);
  }
  (void)mapFirst;
  return true;
} catch (const std::bad_alloc&) {
  return false;  // too large for this process: a failure like any other
}

// ---- GIF, one frame at a time ----

struct GifStream::State {
  stbi__context context;
  stbi__gif gif;
  std::vector<uint8_t> previous;   // the canvas one frame back
  std::vector<uint8_t> twoBack;    // and two frames back, for "restore to previous"
  bool finished = false;

  State() { std::memset(&gif, 0, sizeof gif); }
  ~State() { Release(); }
  void Release() {
    STBI_FREE(gif.out);
    STBI_FREE(gif.history);
    STBI_FREE(gif.background);
    std::memset(&gif, 0, sizeof gif);
  }
};

namespace {

// Skips data sub-blocks from `at`; false when they run past the end.
bool SkipSubBlocks(const std::vector<uint8_t>& d, size_t* at) {
  while (*at < d.size()) {
    const size_t n = d[*at];
    ++*at;
    if (n == 0) return true;
    if (n > d.size() - *at) return false;
    *at += n;
  }
  return false;
}

// Counts the image descriptors; a stream cut short counts what was whole.
int CountGifFrames(const std::vector<uint8_t>& d, size_t at) {
  int frames = 0;
  while (at < d.size()) {
    const uint8_t block = d[at++];
    if (block == 0x3B) break;
    if (block == 0x21) {
      if (at >= d.size()) break;
      ++at;  // label
      if (!SkipSubBlocks(d, &at)) break;
    } else if (block == 0x2C) {
      if (d.size() - at < 9) break;
      const uint8_t flags = d[at + 8];
      at += 9;
      if (flags & 0x80) {
        const size_t table = 3u << ((flags & 7) + 1);
        if (table > d.size() - at) break;
        at += table;
      }
      if (at >= d.size()) break;
      ++at;  // LZW minimum code size
      if (!SkipSubBlocks(d, &at)) break;
      ++frames;
    } else {
      break;
    }
  }
  return frames;
}

}  // namespace

GifStream::GifStream() = default;
GifStream::~GifStream() = default;

bool GifStream::Open(const uint8_t* data, size_t size) try {
  state_.reset();
  data_.clear();
  globalColors_.clear();
  width_ = height_ = frameCount_ = decoded_ = 0;
  if (!data || size < 13 || size > static_cast<size_t>(INT_MAX)) return false;
  if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) return false;
  const int w = data[6] | (data[7] << 8), h = data[8] | (data[9] << 8);
  if (!CodecSizeAcceptable(w, h)) return false;
  data_.assign(data, data + size);
  size_t at = 13;
  if (data[10] & 0x80) {
    const size_t table = 3u << ((data[10] & 7) + 1);
    if (table > size - at) return false;
    globalColors_.assign(data + at, data + at + table);
    at += table;
  }
  width_ = w;
  height_ = h;
  frameCount_ = CountGifFrames(data_, at);
  if (frameCount_ == 0) return false;
  Rewind();
  return true;
} catch (const std::bad_alloc&) {
  return false;  // too large for this process: a failure like any other
}

void GifStream::Rewind() {
  if (data_.empty()) return;
  state_.reset(new (std::nothrow) State);
  if (!state_) return;  // Next then reports no frame
  stbi__start_mem(&state_->context, data_.data(), static_cast<int>(data_.size()));
  decoded_ = 0;
}

bool GifStream::Next(CodecImage* frame, int* delayMs) try {
  if (!state_ || state_->finished) return false;
  State& st = *state_;
  int comp = 0;
  stbi_uc* canvas =
      stbi__gif_load_next(&st.context, &st.gif, &comp, 4, st.twoBack.empty() ? nullptr : st.twoBack.data());
  if (!canvas || canvas == reinterpret_cast<stbi_uc*>(&st.context)) {
    st.finished = true;
    return false;
  }
  const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
  st.twoBack.swap(st.previous);
  st.previous.assign(canvas, canvas + bytes);
  frame->width = width_;
  frame->height = height_;
  frame->rgba.assign(canvas, canvas + bytes);
  if (delayMs) *delayMs = st.gif.delay;
  ++decoded_;
  return true;
} catch (const std::bad_alloc&) {
  return false;  // too large for this process: a failure like any other
}
