// The screencast frames of each page session, from the reader thread to the screen without a
// copy or an allocation: the reader decodes into its own bitmap, swaps it with the session's
// shown one and paints that at once; the window system's repaints take the shown bitmap under
// the same lock. So no decoded frame waits for another thread, and none is ever skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "frame_decode.h"

class FrameSlots {
 public:
  // Paints frame into window (an opaque handle of the caller's) through dc, or through a
  // device context of its own when dc is null; runs under the slots' lock.
  using Paint = std::function<void(void* window, void* dc, uint32_t background, const FrameBitmap& frame)>;

  explicit FrameSlots(Paint paint) : paint_(std::move(paint)) {}

  // Engine thread: frames of session go to window from now on (until Forget).
  void Open(const std::string& session, void* window, uint32_t background);
  // Reader thread: true when jpeg is byte for byte the session's shown frame (nothing to do).
  bool IsRepeat(const std::string& session, const std::string& jpeg) const;
  // Reader thread: *frame becomes the session's shown frame and is painted; *frame gets the
  // previous shown bitmap back for the next decode, *jpeg the previous JPEG. False (nothing
  // painted) when nobody wants the session's frames.
  bool Show(const std::string& session, FrameBitmap* frame, std::string* jpeg);
  // Any thread: paints the session's shown frame again through dc (only the background when
  // it has none yet).
  void Repaint(const std::string& session, void* window, void* dc, uint32_t background) const;
  // Engine thread: the session is gone; nothing is painted for it any more.
  void Forget(const std::string& session);

 private:
  struct Slot {
    void* window = nullptr;
    uint32_t background = 0;
    FrameBitmap shown;
    std::string jpeg;
  };
  const Paint paint_;
  mutable std::mutex lock_;
  std::map<std::string, Slot> slots_;
};
