// Reassembly of received messages from a byte stream that arrives in any chunks.
// What the assembler takes is bounded so that it never crosses the end of the current message:
// the caller asks ReadBound and hands over at most that many bytes (Append, or Reserve, read
// and Commit). The buffer grows only by what is handed over, so a header that claims gigabytes
// costs nothing until the bytes are actually here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "msg_header.h"

class MessageAssembler {
 public:
  // Whole messages above this are refused at their header: in a 32-bit process they could never
  // be held, and the header alone must not commit the client to waiting for them.
  static constexpr uint64_t kMaxIncoming = 0x40000000u;
  // A dispatched message's storage up to this size is kept for the next messages; larger ones
  // are freed so that one big message does not pin its memory for the whole connection.
  static constexpr size_t kKeepCapacity = 1u << 20;

  enum class State { kNeedMore, kComplete, kTooLarge };

  // At most how many bytes the next read may take (0 when a message is complete).
  size_t ReadBound() const;
  // Adds n bytes (at most ReadBound); false when memory runs out (nothing is added).
  bool Append(const uint8_t* p, size_t n);
  // Grows the buffer by n bytes and returns where they go; nullptr when memory runs out.
  uint8_t* Reserve(size_t n);
  // n of the reserved bytes were read (the rest of the reservation is dropped).
  State Commit(size_t n);
  State state() const { return state_; }
  size_t buffered() const { return size_; }
  const uint8_t* data() const { return buf_.data(); }
  // Takes the complete message and empties the assembler.
  Message Take();
  // Gives back the storage of a message that was handled, for the next ones.
  void Recycle(std::vector<uint8_t>&& storage);
  // Empties the assembler and frees its storage.
  void Reset();

 private:
  State Evaluate() const;

  std::vector<uint8_t> buf_;
  std::vector<uint8_t> spare_;  // storage of a handled message, reused by the next one
  size_t size_ = 0;             // bytes committed
  State state_ = State::kNeedMore;
};
