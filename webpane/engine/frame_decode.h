// Screencast frames: base64 JPEG from DevTools to a top-down BGRA bitmap for painting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FrameBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;  // width * height * 4, top row first
};

// False on malformed base64 (characters outside the alphabet, bad padding).
bool Base64Decode(const std::string& text, std::string* out);
std::string Base64Encode(const std::string& bytes);

// Screencast frames to bitmaps with stb_image; keeps its working memory from frame to frame,
// and what stb's transform made of each flat block (most of a page's blocks are).
class JpegDecoder {
 public:
  // False (with *error) when the data is not a JPEG stb_image can decode. Reuses out's
  // storage: a frame of the same size as the last one allocates nothing.
  bool Decode(const std::string& jpeg, FrameBitmap* out, std::string* error);
  // Whether the last picture was written straight into the bitmap (else it was copied there).
  bool DecodedInPlace() const { return in_place_; }

  // Freed blocks kept for reuse (stb's allocations during Decode).
  class Blocks {
   public:
    Blocks() = default;
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks();
    void* Get(size_t size);
    void Put(void* payload);
    void* Resize(void* payload, size_t size);
    // Blocks outside any decoder, in the same form.
    static void* Fresh(size_t size);
    static void Release(void* payload);
    static size_t PayloadSize(void* payload) { return SizeOf(static_cast<char*>(payload) - kHeader); }

   private:
    static constexpr size_t kHeader = 16;  // keeps the payload as aligned as malloc's
    static constexpr size_t kKept = 8;
    static size_t SizeOf(void* block);
    static void* Payload(void* block) { return static_cast<char*>(block) + kHeader; }
    std::vector<void*> free_;
  };

 private:
  bool DecodeInto(const std::string& jpeg, FrameBitmap* out, std::string* error);
  Blocks blocks_;
  std::vector<int16_t> flat_;
  bool in_place_ = false;  // by first coefficient: the block's one value, or unknown/not flat
};
