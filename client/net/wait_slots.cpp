#include "wait_slots.h"

int WaitSlots::Acquire(uint32_t id, bool keepReply) {
  for (int i = 0; i < kCount; ++i) {
    WaitSlot& s = slots_[i];
    if (s.inUse) continue;
    s.awaitedId = id;
    s.reply.reset();
    s.arrived = false;
    s.inUse = true;
    s.keepReply = keepReply;
    return i;
  }
  return -1;
}

void WaitSlots::Release(int index) {
  WaitSlot& s = slots_[index];
  s.inUse = false;
  s.arrived = false;
  s.reply.reset();
}

bool WaitSlots::Offer(Message* m) {
  bool taken = false;
  const uint32_t id = m->id();
  for (WaitSlot& s : slots_) {
    if (!s.inUse || s.awaitedId != id) continue;
    s.arrived = true;
    if (s.keepReply && !taken) {
      s.reply.reset(new Message(std::move(*m)));
      taken = true;
    }
  }
  return taken;
}

void WaitSlots::Reset() {
  for (WaitSlot& s : slots_) s = WaitSlot();
}
