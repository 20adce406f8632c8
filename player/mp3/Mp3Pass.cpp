#include "Mp3Pass.h"

bool Mp3Pass::Start(Mp3StreamInfo* info) {
  const uint8_t* first = file_.FirstFrame();
  if (!first) return false;
  frame_ = first;
  return decoder_.Start(first, file_.BytesFrom(first), info);
}

void Mp3Pass::Rewind() { frame_ = file_.FirstFrame(); }

uint32_t Mp3Pass::NextBlock(uint8_t* block) {
  uint32_t filled = 0;
  for (int i = 0; i < kMp3FramesPerBlock && frame_; ++i) {
    // The decoder is told only the bytes that really remain in the view.
    Mp3FrameIO io{frame_, file_.BytesFrom(frame_), block + filled, 0, 0};
    if (!decoder_.DecodeFrame(&io)) {
      frame_ = nullptr;
      break;
    }
    filled += io.outputBytes;
    ++frames_;
    frame_ = file_.NextFrame(frame_);
  }
  return filled;
}
