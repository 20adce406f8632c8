// Reassembly of received messages from a byte stream that arrives in any chunks.
// Reads are bounded so that they never cross the end of the current message: the caller asks
// ReadBound, reserves that many bytes (or fewer), reads into them and commits what it read.
// The buffer grows only by what is reserved, so a header that claims gigabytes costs nothing
// until the bytes are actually here.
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

  enum class State { kNeedMore, kComplete, kTooLarge };

  // At most how many bytes the next read may take (0 when a message is complete).
  size_t ReadBound() const;
  // Grows the buffer by n bytes and returns where they go; nullptr when memory runs out.
  uint8_t* Reserve(size_t n);
  // n of the reserved bytes were read (the rest of the reservation is dropped).
  State Commit(size_t n);
  State state() const { return state_; }
  size_t buffered() const { return size_; }
  // Takes the complete message and empties the assembler.
  Message Take();
  void Reset();

 private:
  State Evaluate() const;

  std::vector<uint8_t> buf_;
  size_t size_ = 0;  // bytes committed
  State state_ = State::kNeedMore;
};
