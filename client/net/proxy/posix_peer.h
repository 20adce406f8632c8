// Test helpers for talking to real proxies natively: a blocking POSIX driver for the
// handshake machines and a loopback target that greets and echoes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "handshake.h"
#include "peer_env.h"

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

inline int ConnectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

inline bool SendAll(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    n -= static_cast<size_t>(sent);
  }
  return true;
}

inline bool ReceiveExact(int fd, uint8_t* data, size_t n) {
  while (n > 0) {
    ssize_t got = ::recv(fd, data, n, 0);
    if (got <= 0) return false;
    data += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

// What CQVSocket's RunHandshake does, without the message pump.
inline HandshakeStep RunBlocking(int fd, Handshake& handshake) {
  HandshakeStep step = handshake.Next(nullptr, 0);
  for (;;) {
    if (step.kind == HandshakeStep::kSend) {
      if (!SendAll(fd, step.bytes.data(), step.bytes.size())) return HandshakeStep::Failed("send failed");
      step = handshake.Next(nullptr, 0);
    } else if (step.kind == HandshakeStep::kReceive) {
      std::string buffer(step.count, '\0');
      auto* bytes = reinterpret_cast<uint8_t*>(&buffer[0]);
      if (!ReceiveExact(fd, bytes, step.count)) {
        return HandshakeStep::Failed(std::string("receive failed in ") + handshake.StateName());
      }
      step = handshake.Next(bytes, step.count);
    } else {
      return step;
    }
  }
}

// A loopback server that greets every connection with `greeting` and then echoes.
class GreetingEchoServer {
 public:
  explicit GreetingEchoServer(std::string greeting) : greeting_(std::move(greeting)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(listener_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  ~GreetingEchoServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  void Serve() {
    while (!stop_) {
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      std::thread([fd, this] {
        SendAll(fd, reinterpret_cast<const uint8_t*>(greeting_.data()), greeting_.size());
        uint8_t buf[4096];
        for (;;) {
          ssize_t got = ::recv(fd, buf, sizeof buf, 0);
          if (got <= 0 || !SendAll(fd, buf, static_cast<size_t>(got))) break;
        }
        ::close(fd);
      }).detach();
    }
  }

  std::string greeting_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// After a handshake: the target's greeting arrives whole (nothing was eaten) and an echo
// comes back.
inline std::string GreetingAndEcho(int fd, size_t greetingSize, const std::string& ping) {
  std::string greeting(greetingSize, '\0');
  if (!ReceiveExact(fd, reinterpret_cast<uint8_t*>(&greeting[0]), greetingSize)) return "<no greeting>";
  if (!SendAll(fd, reinterpret_cast<const uint8_t*>(ping.data()), ping.size())) return "<send failed>";
  std::string echo(ping.size(), '\0');
  if (!ReceiveExact(fd, reinterpret_cast<uint8_t*>(&echo[0]), ping.size())) return "<no echo>";
  return greeting + "|" + echo;
}
