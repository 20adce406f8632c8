// A proxy handshake as an explicit state machine that the socket feeds.
//
// The socket drives it like this (see RunHandshake in the socket):
//   step = h.Next(nullptr, 0);
//   loop:
//     kSend:    Send(step.bytes) completely, then step = h.Next(nullptr, 0)
//     kReceive: ReceiveExact(buffer, step.count), then step = h.Next(buffer, step.count)
//     kDone:    the tunnel is up; the next byte on the connection belongs to the target
//     kFailed:  step.cause says why, step.error is the socket error to report (10202)
// A send or receive that fails (time-out, cancel, peer closed) is the socket's error, not
// the machine's: the socket stops calling Next and reports its own cause.
// The machine never reads ahead: every receive names the exact count the protocol
// allows at that point, so no byte of the target's stream is consumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The socket's own error number for a refused proxy handshake.
constexpr int kProxyHandshakeFailed = 10202;
// ... and for a proxy that cannot be reached at all.
constexpr int kProxyUnreachable = 10201;

struct HandshakeStep {
  enum Kind { kSend, kReceive, kDone, kFailed };
  Kind kind = kFailed;
  std::vector<uint8_t> bytes;  // kSend: what to send, whole
  size_t count = 0;            // kReceive: exactly this many bytes
  std::string cause;           // kFailed: precise cause, for the log
  int error = 0;               // kFailed: socket error number (kProxyHandshakeFailed)

  static HandshakeStep Send(std::vector<uint8_t> bytes);
  static HandshakeStep Receive(size_t count);
  static HandshakeStep Done();
  static HandshakeStep Failed(std::string cause, int error = kProxyHandshakeFailed);
};

class Handshake {
 public:
  virtual ~Handshake() = default;
  // First call Next(nullptr, 0); after a kSend call Next(nullptr, 0) again; after a
  // kReceive call it with exactly the count asked for. Calls after kDone or kFailed
  // repeat that last step.
  virtual HandshakeStep Next(const uint8_t* received, size_t n) = 0;
  // Name of the current state, for a log line on failure ("socks5 auth reply").
  virtual const char* StateName() const = 0;
};
