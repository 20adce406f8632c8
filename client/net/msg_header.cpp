#include "msg_header.h"

#include <cstring>

bool ParseHeader(const uint8_t* p, size_t n, MsgHeader* out) {
  if (n < kShortHeaderSize) return false;
  MsgHeader h;
  h.id = ReadLe32(p);
  h.length = ReadLe32(p + 4);
  if (h.id & MSG_LONG_HEADER) {
    if (n < kLongHeaderSize) return false;
    h.result = ReadLe32(p + 8);
  }
  *out = h;
  return true;
}

std::vector<uint8_t> BuildMessage(uint32_t id, const void* body, size_t bodySize, uint32_t result) {
  MsgHeader h;
  h.id = id;
  h.length = static_cast<uint32_t>(bodySize);
  std::vector<uint8_t> out(h.Size() + bodySize);
  WriteLe32(out.data(), id);
  WriteLe32(out.data() + 4, h.length);
  if (h.Size() == kLongHeaderSize) WriteLe32(out.data() + 8, result);
  if (bodySize) std::memcpy(out.data() + h.Size(), body, bodySize);
  return out;
}

std::vector<uint8_t> BuildP80Header(uint32_t gamePort, uint32_t companion) {
  uint8_t body[8];
  WriteLe32(body, gamePort);
  WriteLe32(body + 4, companion);
  return BuildMessage(0x663, body, sizeof body);
}
