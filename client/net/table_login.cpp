#include "table_login.h"

#include <cstring>

#include "msg_header.h"
#include "wire_text.h"

std::string LoginUserName(const TableLogin& who) {
  return BoundedText(reinterpret_cast<const uint8_t*>(who.userName), sizeof who.userName, 0);
}

std::vector<uint8_t> BuildLoginRequest(const TableLogin& who) {
  uint8_t body[kLoginBodySize] = {};
  std::memcpy(body, who.userName, 20);
  std::memcpy(body + 20, who.tableText, 40);
  std::memcpy(body + 60, who.roomName, 40);
  body[100] = static_cast<uint8_t>(who.tableId);
  body[101] = static_cast<uint8_t>(who.tableId >> 8);
  const uint16_t seat = static_cast<uint16_t>(who.seat);
  body[102] = static_cast<uint8_t>(seat);
  body[103] = static_cast<uint8_t>(seat >> 8);
  body[104] = 3;  // followed by three zero bytes
  return BuildMessage(kMsgLogin, body, sizeof body);
}

std::vector<uint8_t> BuildExitRequest(const std::string& userName) {
  uint8_t body[kExitBodySize];
  PutField(body, sizeof body, userName);
  return BuildMessage(kMsgExitRequest, body, sizeof body);
}

LoginVerdict LoginVerdictOf(uint32_t result) {
  switch (result & 0xFF) {
    case 1: return LoginVerdict::kGranted;
    case 4: return LoginVerdict::kRefusedFull;
    default: return LoginVerdict::kRefused;
  }
}

bool ParseLoginReply(const uint8_t* body, size_t size, LoginReplyLayout* out, std::string* why) {
  auto fail = [&](const char* text) {
    if (why) *why = text;
    return false;
  };
  if (size < 4) return fail("reply shorter than its entry count");
  LoginReplyLayout l;
  l.entryCount = static_cast<uint16_t>(body[0] | body[1] << 8);
  l.chatValue = static_cast<uint16_t>(body[2] | body[3] << 8);
  l.entriesOffset = 4;
  const size_t entriesEnd = 4 + static_cast<size_t>(l.entryCount) * kLoginEntrySize;
  if (entriesEnd > size) return fail("entry count larger than the reply");
  size_t at = entriesEnd;
  if (size - at >= 4) {
    const uint32_t n = ReadLe32(body + at);
    at += 4;
    if (n > size - at) return fail("first data block larger than the reply");
    l.block1Offset = at;
    l.block1Size = n;
    at += n;
    if (size - at >= 4) {
      const uint32_t m = ReadLe32(body + at);
      at += 4;
      if (m > size - at) return fail("second data block larger than the reply");
      l.block2Offset = at;
      l.block2Size = m;
    }
  } else {
    l.block1Offset = at;
  }
  *out = l;
  return true;
}
