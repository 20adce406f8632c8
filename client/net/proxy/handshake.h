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

// The bookkeeping every proxy machine shares: the state it stands in, the failure it ended
// in and the answers to calls after its end. A machine lists only its own states (State
// counts from 0, the start first), moves with SetState and ends with Finish or Fail.
// State names read "<protocol> <state>", causes "<protocol>: <cause>".
template <typename State>
class HandshakeMachine : public Handshake {
 public:
  HandshakeStep Next(const uint8_t* received, size_t n) final {
    switch (end_) {
      case kRunning: return Step(state_, received, n);
      case kFinished: return HandshakeStep::Done();
      case kFailedEnd: break;
    }
    return failure_;
  }

  const char* StateName() const final {
    switch (end_) {
      case kRunning: break;
      case kFinished: return doneName_.c_str();
      case kFailedEnd: return failedName_.c_str();
    }
    const size_t i = static_cast<size_t>(state_);
    return i < names_.size() ? names_[i].c_str() : protocol_.c_str();
  }

 protected:
  // stateNames: one per State, in order ("request sent").
  template <size_t N>
  HandshakeMachine(const char* protocol, const char* const (&stateNames)[N])
      : protocol_(protocol), doneName_(protocol_ + " done"), failedName_(protocol_ + " failed") {
    for (const char* name : stateNames) names_.push_back(protocol_ + " " + name);
  }

  // One step from a state of the machine's own; never called after the end.
  virtual HandshakeStep Step(State state, const uint8_t* received, size_t n) = 0;

  void SetState(State state) { state_ = state; }
  HandshakeStep Finish() {
    end_ = kFinished;
    return HandshakeStep::Done();
  }
  HandshakeStep Fail(const std::string& cause) {
    failure_ = HandshakeStep::Failed(protocol_ + ": " + cause);
    end_ = kFailedEnd;
    return failure_;
  }

 private:
  enum End { kRunning, kFinished, kFailedEnd };
  std::string protocol_;
  std::string doneName_;
  std::string failedName_;
  std::vector<std::string> names_;
  State state_ = State{};
  End end_ = kRunning;
  HandshakeStep failure_;
};
