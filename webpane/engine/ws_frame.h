// WebSocket framing (RFC 6455) for a client: masked frames out, server frames in.
// Pure functions over buffers; the socket only feeds them bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class WsOpcode : uint8_t {
  kContinuation = 0x0,
  kText = 0x1,
  kBinary = 0x2,
  kClose = 0x8,
  kPing = 0x9,
  kPong = 0xA,
};

// A client frame: FIN set, payload masked with the given key.
std::string WsBuildFrame(WsOpcode opcode, const std::string& payload, uint32_t mask_key);

struct WsFrame {
  bool fin = false;
  WsOpcode opcode = WsOpcode::kText;
  std::string payload;
};

enum class WsParse { kFrame, kNeedMore, kError };

// Parses one server frame at data[0..size). kFrame: *frame filled, *consumed bytes used.
// Servers never mask; a masked frame, a reserved bit, an unknown opcode, a control frame
// longer than 125 bytes or a length beyond max_payload is kError (*error says which).
WsParse WsParseFrame(const uint8_t* data, size_t size, size_t max_payload, WsFrame* frame,
                     size_t* consumed, std::string* error);

// Joins continuation frames into messages; control frames pass through between fragments.
class WsMessageAssembler {
 public:
  enum class Result { kNone, kMessage, kControl, kError };
  // kMessage: *message and *opcode hold a whole text or binary message.
  // kControl: a ping, pong or close frame (*opcode, *message = its payload).
  Result Add(WsFrame&& frame, WsOpcode* opcode, std::string* message, std::string* error);

 private:
  bool in_message_ = false;
  WsOpcode first_ = WsOpcode::kText;
  std::string buffer_;
};
