// The message header of the game connection and small helpers over whole messages.
// A message is its header (8 bytes, or 12 when bit 31 of the id is set) and `length` body bytes;
// all words are 32-bit little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t MSG_LONG_HEADER = 0x80000000u;
constexpr uint32_t MSG_COMPRESSED = 0x40000000u;
constexpr uint32_t MSG_REFUSED = 0xFFFFFFFFu;  // long header, never treated as compressed
constexpr size_t kShortHeaderSize = 8, kLongHeaderSize = 12;
// A whole outgoing message may not be larger than this.
constexpr size_t kMaxSendSize = 65536;

struct MsgHeader {
  uint32_t id = 0;
  uint32_t length = 0;
  uint32_t result = 0;  // only on the wire when id has MSG_LONG_HEADER

  size_t Size() const { return (id & MSG_LONG_HEADER) ? kLongHeaderSize : kShortHeaderSize; }
  // Whole message size; 64-bit so that a hostile length cannot wrap.
  uint64_t WholeSize() const { return static_cast<uint64_t>(Size()) + length; }
};

inline uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Parses a header from the first n bytes; false while fewer than its size are there.
bool ParseHeader(const uint8_t* p, size_t n, MsgHeader* out);

// Builds a whole message: header (long when id has bit 31) followed by the body.
std::vector<uint8_t> BuildMessage(uint32_t id, const void* body, size_t bodySize, uint32_t result = 0);

// The port-80 service header: message 0x663 with the real game port and the companion word.
std::vector<uint8_t> BuildP80Header(uint32_t gamePort, uint32_t companion);

// A received whole message (header and body in one buffer).
struct Message {
  std::vector<uint8_t> bytes;

  uint32_t id() const { return ReadLe32(bytes.data()); }
  uint32_t length() const { return ReadLe32(bytes.data() + 4); }
  bool isLong() const { return (id() & MSG_LONG_HEADER) != 0; }
  uint32_t result() const { return isLong() ? ReadLe32(bytes.data() + 8) : 0; }
  size_t headerSize() const { return isLong() ? kLongHeaderSize : kShortHeaderSize; }
  const uint8_t* body() const { return bytes.data() + headerSize(); }
  size_t bodySize() const { return bytes.size() - headerSize(); }
};
