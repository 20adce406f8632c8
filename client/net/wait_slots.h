// The ten places where a caller waits for a reply while the message loop keeps running.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "msg_header.h"

struct WaitSlot {
  bool inUse = false;
  uint32_t awaitedId = 0;
  std::unique_ptr<Message> reply;
  bool arrived = false;
  bool keepReply = false;
};

class WaitSlots {
 public:
  static constexpr int kCount = 10;

  // The first free slot, prepared to wait for `id`; -1 when all ten are taken.
  int Acquire(uint32_t id, bool keepReply);
  void Release(int index);
  WaitSlot& operator[](int index) { return slots_[index]; }
  // Marks every slot waiting for the message's id as arrived; the first that keeps replies takes
  // the message (true: it must not be dispatched).
  bool Offer(Message* m);
  void Reset();

 private:
  WaitSlot slots_[kCount];
};
