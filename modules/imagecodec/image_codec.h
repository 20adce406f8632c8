// The decoders and encoders behind the three image codec modules, over Debian's stb:
// pixels in, pixels out, every read bounded by the byte count given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Images larger than this are refused: no side over 16384 and no more than 32 M pixels,
// so every size computed from them fits 32-bit arithmetic with room to spare.
const int kCodecMaxSide = 16384;
const uint32_t kCodecMaxPixels = 32u * 1024 * 1024;
bool CodecSizeAcceptable(long long width, long long height);

// Top-down rows of 8-bit RGBA.
struct CodecImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  bool HasTransparency() const;
};

// PNG, JPEG or TGA (the kind is what the caller asked for: data of another kind fails).
enum class CodecKind { Png, Jpeg, Tga };
bool CodecDecode(CodecKind kind, const uint8_t* data, size_t size, CodecImage* out);

// `channels` 3 (RGB) or 4 (RGBA), top-down rows of width * channels bytes.
bool CodecEncodeJpeg(const uint8_t* pixels, int width, int height, int channels, int quality, std::string* out);
bool CodecEncodePng(const uint8_t* pixels, int width, int height, int channels, std::string* out);

// What a TGA header says beyond the pixels.
struct TgaInfo {
  int paletteEntries = 0;
  int paletteEntryBits = 0;
  int pixelDepth = 0;
  std::vector<uint8_t> palette;  // the file's colour map bytes, as stored
};
bool TgaReadInfo(const uint8_t* data, size_t size, TgaInfo* info);

// An animated GIF decoded one frame at a time (memory for one frame, not all of them).
class GifStream {
 public:
  GifStream();
  ~GifStream();
  GifStream(const GifStream&) = delete;
  GifStream& operator=(const GifStream&) = delete;

  // Copies the data; false when it is not a GIF or its size is refused.
  bool Open(const uint8_t* data, size_t size);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Frames counted by a walk over the blocks (without decoding).
  int FrameCount() const { return frameCount_; }
  // The global colour table as RGB triples (empty when the file has none).
  const std::vector<uint8_t>& GlobalColors() const { return globalColors_; }

  // Decodes the next frame into `frame` (the whole canvas, RGBA). False after the last
  // frame or on corrupt data. delayMs: the frame's display time.
  bool Next(CodecImage* frame, int* delayMs);
  int FramesDecoded() const { return decoded_; }
  // Starts again at the first frame.
  void Rewind();

 private:
  struct State;
  std::vector<uint8_t> data_;
  std::unique_ptr<State> state_;
  std::vector<uint8_t> globalColors_;
  int width_ = 0, height_ = 0, frameCount_ = 0, decoded_ = 0;
};
