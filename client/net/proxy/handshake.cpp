#include "handshake.h"

#include <utility>

HandshakeStep HandshakeStep::Send(std::vector<uint8_t> bytes) {
  HandshakeStep step;
  step.kind = kSend;
  step.bytes = std::move(bytes);
  return step;
}

HandshakeStep HandshakeStep::Receive(size_t count) {
  HandshakeStep step;
  step.kind = kReceive;
  step.count = count;
  return step;
}

HandshakeStep HandshakeStep::Done() {
  HandshakeStep step;
  step.kind = kDone;
  return step;
}

HandshakeStep HandshakeStep::Failed(std::string cause, int error) {
  HandshakeStep step;
  step.kind = kFailed;
  step.cause = std::move(cause);
  step.error = error;
  return step;
}
