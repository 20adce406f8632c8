// One pass over an opened MP3 file, as the player queues it: blocks of up to four
// consecutive frames, each frame's PCM placed after the previous one's.
#pragma once

#include <cstdint>

#include "MP3File.h"
#include "Mp3Decoder.h"

constexpr int kMp3FramesPerBlock = 4;

class Mp3Pass {
 public:
  Mp3Pass(const CMP3File& file, Mp3Decoder& decoder) : file_(file), decoder_(decoder) {}

  // Starts the decoder on the file's first frame (with the bytes really left in the view).
  bool Start(Mp3StreamInfo* info);

  // Back to the first frame; the decoder's state carries on.
  void Rewind();

  // Decodes up to four frames into block (room for four frames of PCM); returns the bytes
  // filled. A frame that fails to decode ends the pass after what was decoded.
  uint32_t NextBlock(uint8_t* block);
  bool Finished() const { return frame_ == nullptr; }

  uint32_t FramesDecoded() const { return frames_; }

 private:
  const CMP3File& file_;
  Mp3Decoder& decoder_;
  const uint8_t* frame_ = nullptr;
  uint32_t frames_ = 0;
};
