// Test helper: runs a handshake against a scripted peer whose replies are one byte
// stream, the way the socket's Send/ReceiveExact would.
#pragma once

#include <string>
#include <vector>

#include "handshake.h"

struct DriveResult {
  HandshakeStep::Kind end = HandshakeStep::kFailed;
  std::string cause;
  int error = 0;
  std::vector<uint8_t> sent;   // every byte the machine sent, in order
  size_t consumed = 0;         // reply bytes it asked for
  bool starved = false;        // it asked for more than the peer had
};

inline DriveResult Drive(Handshake& handshake, const std::vector<uint8_t>& replies) {
  DriveResult result;
  HandshakeStep step = handshake.Next(nullptr, 0);
  for (int guard = 0; guard < 100000; ++guard) {
    if (step.kind == HandshakeStep::kSend) {
      result.sent.insert(result.sent.end(), step.bytes.begin(), step.bytes.end());
      step = handshake.Next(nullptr, 0);
    } else if (step.kind == HandshakeStep::kReceive) {
      if (result.consumed + step.count > replies.size()) {
        result.starved = true;
        return result;
      }
      std::vector<uint8_t> chunk(replies.begin() + result.consumed,
                                 replies.begin() + result.consumed + step.count);
      result.consumed += step.count;
      step = handshake.Next(chunk.data(), chunk.size());
    } else {
      break;
    }
  }
  result.end = step.kind;
  result.cause = step.cause;
  result.error = step.error;
  return result;
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

inline std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::string& text) {
  a.insert(a.end(), text.begin(), text.end());
  return a;
}

inline std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
