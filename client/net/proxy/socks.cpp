#include "socks.h"

#include <cstdio>
#include <utility>

#include "ipv4.h"

namespace {

std::string Hex(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// What is wrong with a target, "" when nothing is.
std::string TargetFault(const std::string& host, int port) {
  if (host.empty()) return "empty target host";
  if (host.find('\0') != std::string::npos) return "target host contains a NUL byte";
  if (port <= 0 || port > 65535) return "target port " + std::to_string(port) + " out of range";
  return std::string();
}

void PutPort(std::vector<uint8_t>* out, int port) {
  out->push_back(static_cast<uint8_t>(port >> 8));
  out->push_back(static_cast<uint8_t>(port & 0xFF));
}

const char* Socks4Reply(uint8_t code) {
  switch (code) {
    case 0x5B: return "request rejected or failed";
    case 0x5C: return "proxy cannot reach the client's identd";
    case 0x5D: return "identd user id does not match";
    default: return "unknown reply code";
  }
}

const char* Socks5Reply(uint8_t code) {
  switch (code) {
    case 1: return "general SOCKS server failure";
    case 2: return "connection not allowed by ruleset";
    case 3: return "network unreachable";
    case 4: return "host unreachable";
    case 5: return "connection refused";
    case 6: return "TTL expired";
    case 7: return "command not supported";
    case 8: return "address type not supported";
    default: return "unknown reply code";
  }
}

namespace socks4 {

enum State { kStart, kRequestSent, kReply };
const char* const kStateNames[] = {"start", "request sent", "reply"};

class Machine : public HandshakeMachine<State> {
 public:
  Machine(std::string host, int port, std::string userId)
      : HandshakeMachine("socks4", kStateNames), host_(std::move(host)), port_(port),
        userId_(std::move(userId)) {}

 private:
  HandshakeStep Step(State state, const uint8_t* received, size_t n) override {
    switch (state) {
      case kStart: {
        if (const std::string fault = TargetFault(host_, port_); !fault.empty()) return Fail(fault);
        if (userId_.find('\0') != std::string::npos) return Fail("user id contains a NUL byte");
        std::vector<uint8_t> request = {4, 1};
        PutPort(&request, port_);
        uint8_t address[4];
        const bool dotted = ParseDottedIPv4(host_, address);
        if (!dotted) {
          // SOCKS4A: an address 0.0.0.x (x non-zero) tells the proxy a name follows.
          address[0] = address[1] = address[2] = 0;
          address[3] = 1;
        }
        request.insert(request.end(), address, address + 4);
        request.insert(request.end(), userId_.begin(), userId_.end());
        request.push_back(0);
        if (!dotted) {
          request.insert(request.end(), host_.begin(), host_.end());
          request.push_back(0);
        }
        SetState(kRequestSent);
        return HandshakeStep::Send(std::move(request));
      }
      case kRequestSent:
        SetState(kReply);
        return HandshakeStep::Receive(8);
      case kReply:
        if (!received || n != 8) return Fail("expected the 8-byte reply");
        if (received[1] != 0x5A) {
          return Fail("proxy refused the connect: reply " + Hex(received[1]) + " (" + Socks4Reply(received[1]) +
                      ")");
        }
        return Finish();
    }
    return Fail("unknown state");
  }

  std::string host_;
  int port_;
  std::string userId_;
};

}  // namespace socks4

namespace socks5 {

enum State {
  kStart, kGreetingSent, kMethodReply, kAuthSent, kAuthReply, kRequestSent,
  kReplyHead, kReplyNameLength, kReplyTail
};
const char* const kStateNames[] = {"start",      "greeting sent",     "method reply",
                                   "auth sent",  "auth reply",        "request sent",
                                   "reply head", "reply name length", "reply tail"};

class Machine : public HandshakeMachine<State> {
 public:
  Machine(std::string host, int port, std::string user, std::string password)
      : HandshakeMachine("socks5", kStateNames), host_(std::move(host)), port_(port),
        user_(std::move(user)), password_(std::move(password)) {}

 private:
  HandshakeStep Step(State state, const uint8_t* received, size_t n) override {
    switch (state) {
      case kStart: {
        if (const std::string fault = TargetFault(host_, port_); !fault.empty()) return Fail(fault);
        uint8_t address[4];
        if (!ParseDottedIPv4(host_, address) && host_.size() > 255) {
          return Fail("target host name longer than 255 bytes");
        }
        SetState(kGreetingSent);
        // Version 5, two methods: no authentication, user name and password.
        return HandshakeStep::Send({5, 2, 0, 2});
      }
      case kGreetingSent:
        SetState(kMethodReply);
        return HandshakeStep::Receive(2);
      case kMethodReply:
        if (!Expect(received, n, 2)) return Fail("expected the 2-byte method reply");
        // The first byte (version) is not checked: some proxies answer with another value.
        if (received[1] == 0) return SendRequest();
        if (received[1] == 2) return SendCredentials();
        return Fail("proxy accepts none of the offered methods (chose " + Hex(received[1]) + ")");
      case kAuthSent:
        SetState(kAuthReply);
        return HandshakeStep::Receive(2);
      case kAuthReply:
        if (!Expect(received, n, 2)) return Fail("expected the 2-byte authentication reply");
        if (received[1] != 0) {
          return Fail("proxy refused the user name or password (status " + Hex(received[1]) + ")");
        }
        return SendRequest();
      case kRequestSent:
        SetState(kReplyHead);
        return HandshakeStep::Receive(4);
      case kReplyHead:
        if (!Expect(received, n, 4)) return Fail("expected the 4-byte reply head");
        if (received[1] != 0) {
          return Fail("proxy refused the connect: reply " + Hex(received[1]) + " (" + Socks5Reply(received[1]) +
                      ")");
        }
        // The bound address that follows has the length its type says: read exactly that,
        // so that not one byte of the target's stream is taken.
        switch (received[3]) {
          case 1:
            SetState(kReplyTail);
            return HandshakeStep::Receive(4 + 2);
          case 4:
            SetState(kReplyTail);
            return HandshakeStep::Receive(16 + 2);
          case 3:
            SetState(kReplyNameLength);
            return HandshakeStep::Receive(1);
          default:
            return Fail("reply with unknown bound address type " + Hex(received[3]));
        }
      case kReplyNameLength:
        if (!Expect(received, n, 1)) return Fail("expected the bound name length");
        SetState(kReplyTail);
        return HandshakeStep::Receive(size_t{received[0]} + 2);
      case kReplyTail:
        if (!received || n == 0) return Fail("expected the bound address");
        return Finish();
    }
    return Fail("unknown state");
  }

  static bool Expect(const uint8_t* received, size_t n, size_t want) { return received && n == want; }

  HandshakeStep SendCredentials() {
    if (user_.empty()) return Fail("proxy asks for a user name and password but none is set");
    if (user_.size() > 255 || password_.size() > 255) return Fail("user name or password longer than 255 bytes");
    std::vector<uint8_t> auth = {1, static_cast<uint8_t>(user_.size())};
    auth.insert(auth.end(), user_.begin(), user_.end());
    auth.push_back(static_cast<uint8_t>(password_.size()));
    auth.insert(auth.end(), password_.begin(), password_.end());
    SetState(kAuthSent);
    return HandshakeStep::Send(std::move(auth));
  }

  HandshakeStep SendRequest() {
    std::vector<uint8_t> request = {5, 1, 0};
    uint8_t address[4];
    if (ParseDottedIPv4(host_, address)) {
      request.push_back(1);
      request.insert(request.end(), address, address + 4);
    } else {
      request.push_back(3);
      request.push_back(static_cast<uint8_t>(host_.size()));
      request.insert(request.end(), host_.begin(), host_.end());
    }
    PutPort(&request, port_);
    SetState(kRequestSent);
    return HandshakeStep::Send(std::move(request));
  }

  std::string host_;
  int port_;
  std::string user_;
  std::string password_;
};

}  // namespace socks5

}  // namespace

int SocksTargetPort(int port, int portOverride) { return portOverride > 0 ? portOverride : port; }

std::unique_ptr<Handshake> MakeSocks4Handshake(const std::string& host, int port, int portOverride,
                                               const std::string& userId) {
  return std::make_unique<socks4::Machine>(host, SocksTargetPort(port, portOverride), userId);
}

std::unique_ptr<Handshake> MakeSocks5Handshake(const std::string& host, int port, int portOverride,
                                               const std::string& user, const std::string& password) {
  return std::make_unique<socks5::Machine>(host, SocksTargetPort(port, portOverride), user, password);
}
