/*
 * Keeps, per session, the window, background and last shown bitmap and JPEG under one mutex. Show
 * swaps buffers with the reader thread so that it reuses the old bitmap. Show and Repaint both
 * paint while holding the lock, so a paint never sees a slot halfway through a swap.
 */
#include "frame_slots.h"

#include <utility>

void FrameSlots::Open(const std::string& session, void* window, uint32_t background) {
  std::lock_guard<std::mutex> guard(lock_);
  // A second Open of the same session only changes the window and background; the shown frame
  // stays.
  Slot& slot = slots_[session];
  slot.window = window;
  slot.background = background;
}

bool FrameSlots::IsRepeat(const std::string& session, const std::string& jpeg) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = slots_.find(session);
  // An empty jpeg is never a repeat, because a freshly opened slot's jpeg is empty too.
  return it != slots_.end() && !jpeg.empty() && it->second.jpeg == jpeg;
}

bool FrameSlots::Show(const std::string& session, FrameBitmap* frame, std::string* jpeg) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = slots_.find(session);
  if (it == slots_.end()) return false;
  Slot& slot = it->second;
  std::swap(slot.shown, *frame);
  slot.jpeg.swap(*jpeg);
  paint_(slot.window, nullptr, slot.background, slot.shown);
  return true;
}

void FrameSlots::Repaint(const std::string& session, void* window, void* dc, uint32_t background) const {
  static const FrameBitmap kNone;
  std::lock_guard<std::mutex> guard(lock_);
  auto it = slots_.find(session);
  paint_(window, dc, background, it != slots_.end() ? it->second.shown : kNone);
}

void FrameSlots::Forget(const std::string& session) {
  std::lock_guard<std::mutex> guard(lock_);
  slots_.erase(session);
}
