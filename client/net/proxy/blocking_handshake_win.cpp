#include "blocking_handshake_win.h"

#include <ws2tcpip.h>

#include <vector>

#include "http_connect.h"

namespace {

BlockingOutcome Failure(int error, std::string cause) {
  BlockingOutcome outcome;
  outcome.error = error;
  outcome.cause = std::move(cause);
  return outcome;
}

bool WaitReadable(SOCKET s, int timeoutSeconds) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  timeval tv{timeoutSeconds, 0};
  return select(0, &readable, nullptr, nullptr, &tv) == 1;
}

}  // namespace

BlockingOutcome RunHandshakeBlocking(SOCKET s, Handshake& handshake, int timeoutSeconds) {
  HandshakeStep step = handshake.Next(nullptr, 0);
  for (;;) {
    switch (step.kind) {
      case HandshakeStep::kSend: {
        size_t done = 0;
        while (done < step.bytes.size()) {
          const int sent = send(s, reinterpret_cast<const char*>(step.bytes.data() + done),
                                static_cast<int>(step.bytes.size() - done), 0);
          if (sent == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            return Failure(error, std::string("send failed in ") + handshake.StateName() + ", error " +
                                      std::to_string(error));
          }
          done += static_cast<size_t>(sent);
        }
        step = handshake.Next(nullptr, 0);
        break;
      }
      case HandshakeStep::kReceive: {
        std::vector<uint8_t> buffer(step.count);
        size_t done = 0;
        while (done < step.count) {
          if (!WaitReadable(s, timeoutSeconds)) {
            return Failure(WSAETIMEDOUT, std::string("no answer in time in ") + handshake.StateName());
          }
          const int got = recv(s, reinterpret_cast<char*>(buffer.data() + done), static_cast<int>(step.count - done), 0);
          if (got == 0) return Failure(WSAECONNRESET, std::string("proxy closed in ") + handshake.StateName());
          if (got == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            return Failure(error, std::string("receive failed in ") + handshake.StateName() + ", error " +
                                      std::to_string(error));
          }
          done += static_cast<size_t>(got);
        }
        step = handshake.Next(buffer.data(), buffer.size());
        break;
      }
      case HandshakeStep::kDone: {
        BlockingOutcome outcome;
        outcome.ok = true;
        return outcome;
      }
      case HandshakeStep::kFailed:
        return Failure(step.error, step.cause);
    }
  }
}

SOCKET OpenHttpConnectTunnel(const std::string& proxyAddress, int proxyPort, const std::string& targetAddress,
                             int targetPort, const std::string& authLine, int timeoutSeconds,
                             BlockingOutcome* outcome) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    *outcome = Failure(WSAGetLastError(), "no socket");
    return INVALID_SOCKET;
  }
  sockaddr_in proxy{};
  proxy.sin_family = AF_INET;
  proxy.sin_port = htons(static_cast<u_short>(proxyPort));
  if (inet_pton(AF_INET, proxyAddress.c_str(), &proxy.sin_addr) != 1) {
    closesocket(s);
    *outcome = Failure(WSAEINVAL, "HTTP proxy address is not dotted: " + proxyAddress);
    return INVALID_SOCKET;
  }
  if (connect(s, reinterpret_cast<sockaddr*>(&proxy), sizeof proxy) == SOCKET_ERROR) {
    const int error = WSAGetLastError();
    closesocket(s);
    *outcome = Failure(error, "HTTP proxy unreachable, error " + std::to_string(error));
    return INVALID_SOCKET;
  }
  auto handshake = MakeHttpConnectHandshake(targetAddress, targetPort, authLine);
  *outcome = RunHandshakeBlocking(s, *handshake, timeoutSeconds);
  if (!outcome->ok) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}
