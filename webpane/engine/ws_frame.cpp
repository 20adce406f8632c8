#include "ws_frame.h"

std::string WsBuildFrame(WsOpcode opcode, const std::string& payload, uint32_t mask_key) {
  std::string out;
  out.reserve(payload.size() + 14);
  out.push_back(static_cast<char>(0x80 | static_cast<uint8_t>(opcode)));
  const uint64_t n = payload.size();
  if (n < 126) {
    out.push_back(static_cast<char>(0x80 | n));
  } else if (n <= 0xFFFF) {
    out.push_back(static_cast<char>(0x80 | 126));
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(n & 0xFF));
  } else {
    out.push_back(static_cast<char>(0x80 | 127));
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((n >> shift) & 0xFF));
  }
  const uint8_t mask[4] = {static_cast<uint8_t>(mask_key >> 24), static_cast<uint8_t>(mask_key >> 16),
                           static_cast<uint8_t>(mask_key >> 8), static_cast<uint8_t>(mask_key)};
  out.append(reinterpret_cast<const char*>(mask), 4);
  for (size_t i = 0; i < payload.size(); ++i)
    out.push_back(static_cast<char>(static_cast<uint8_t>(payload[i]) ^ mask[i & 3]));
  return out;
}

WsParse WsParseFrame(const uint8_t* data, size_t size, size_t max_payload, WsFrame* frame,
                     size_t* consumed, std::string* error) {
  if (size < 2) return WsParse::kNeedMore;
  const uint8_t b0 = data[0], b1 = data[1];
  if (b0 & 0x70) {
    *error = "reserved bits set";
    return WsParse::kError;
  }
  const uint8_t op = b0 & 0x0F;
  const bool control = op >= 0x8;
  if (!(op <= 0x2 || op == 0x8 || op == 0x9 || op == 0xA)) {
    *error = "unknown opcode " + std::to_string(op);
    return WsParse::kError;
  }
  if (b1 & 0x80) {
    *error = "masked frame from server";
    return WsParse::kError;
  }
  size_t header = 2;
  uint64_t len = b1 & 0x7F;
  if (len == 126) {
    if (size < 4) return WsParse::kNeedMore;
    len = (uint64_t(data[2]) << 8) | data[3];
    header = 4;
  } else if (len == 127) {
    if (size < 10) return WsParse::kNeedMore;
    len = 0;
    for (int i = 0; i < 8; ++i) len = (len << 8) | data[2 + i];
    header = 10;
  }
  if (control && (len > 125 || !(b0 & 0x80))) {
    *error = "bad control frame";
    return WsParse::kError;
  }
  if (len > max_payload) {
    *error = "frame of " + std::to_string(len) + " bytes is too large";
    return WsParse::kError;
  }
  if (size - header < len) return WsParse::kNeedMore;
  frame->fin = (b0 & 0x80) != 0;
  frame->opcode = static_cast<WsOpcode>(op);
  frame->payload.assign(reinterpret_cast<const char*>(data + header), static_cast<size_t>(len));
  *consumed = header + static_cast<size_t>(len);
  return WsParse::kFrame;
}

WsMessageAssembler::Result WsMessageAssembler::Add(WsFrame&& frame, WsOpcode* opcode,
                                                   std::string* message, std::string* error) {
  if (static_cast<uint8_t>(frame.opcode) >= 0x8) {
    *opcode = frame.opcode;
    *message = std::move(frame.payload);
    return Result::kControl;
  }
  if (frame.opcode == WsOpcode::kContinuation) {
    if (!in_message_) {
      *error = "continuation without a message";
      return Result::kError;
    }
    buffer_ += frame.payload;
  } else {
    if (in_message_) {
      *error = "new message inside a fragmented one";
      return Result::kError;
    }
    first_ = frame.opcode;
    buffer_ = std::move(frame.payload);
    in_message_ = true;
  }
  if (!frame.fin) return Result::kNone;
  in_message_ = false;
  *opcode = first_;
  message->swap(buffer_);
  buffer_.clear();
  return Result::kMessage;
}
