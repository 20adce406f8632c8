// The SOCKS and HTTP CONNECT machines against real proxies (started by tests/proxy_peers.py).
#include <gtest/gtest.h>

#include "posix_peer.h"
#include "http_connect.h"
#include "socks.h"

namespace {

const char kGreeting[] = "\x63\x06\0\0HELLO";  // binary on purpose: must arrive untouched
const std::string kGreetingText(kGreeting, sizeof kGreeting - 1);

class SocksPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PeerPort("DANTE")) GTEST_SKIP() << "run through tests/proxy_peers.py";
  }
  std::string user() const { return std::getenv("TESS_PROXY_USER"); }
  std::string password() const { return std::getenv("TESS_PROXY_PASS"); }

  // Connects to the proxy, runs the handshake and, when it succeeds, checks the tunnel.
  HandshakeStep Through(const char* peer, Handshake& handshake, std::string* tunnel = nullptr) {
    Fd fd(ConnectLoopback(PeerPort(peer)));
    EXPECT_GE(fd.get(), 0) << peer << " not reachable";
    if (fd.get() < 0) return HandshakeStep::Failed("no proxy");
    HandshakeStep step = RunBlocking(fd.get(), handshake);
    if (step.kind == HandshakeStep::kDone && tunnel) *tunnel = GreetingAndEcho(fd.get(), kGreetingText.size(), "ping");
    return step;
  }

  GreetingEchoServer target_{kGreetingText};
};

TEST_F(SocksPeerTest, TunnelsThroughEveryProxyKind) {
  struct {
    const char* peer;
    const char* host;
    int version;
    bool credentials;
  } cases[] = {
      {"SOCKS4A", "127.0.0.1", 4, false}, {"SOCKS4A", "localhost", 4, false},
      {"DANTE", "127.0.0.1", 4, false},   {"DANTE", "127.0.0.1", 5, false},
      {"DANTE", "localhost", 5, false},   {"SOCKS5_AUTH", "127.0.0.1", 5, true},
      {"SOCKS5_AUTH", "localhost", 5, true},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.peer) + " " + c.host + " v" + std::to_string(c.version));
    auto handshake = c.version == 4 ? MakeSocks4Handshake(c.host, target_.port(), 0, "tessuser")
                                    : MakeSocks5Handshake(c.host, target_.port(), 0, c.credentials ? user() : "",
                                                          c.credentials ? password() : "");
    std::string tunnel;
    HandshakeStep step = Through(c.peer, *handshake, &tunnel);
    ASSERT_EQ(HandshakeStep::kDone, step.kind) << step.cause;
    EXPECT_EQ(kGreetingText + "|ping", tunnel);
  }
}

TEST_F(SocksPeerTest, Socks4ToANameSendsTheLogonNameAndTheHost) {
  auto handshake = MakeSocks4Handshake("localhost", target_.port(), 0, "logon_bob");
  std::string tunnel;
  HandshakeStep step = Through("SOCKS4A", *handshake, &tunnel);
  ASSERT_EQ(HandshakeStep::kDone, step.kind) << step.cause;
  EXPECT_EQ(kGreetingText + "|ping", tunnel);
  // The proxy logs what it received: the user id, and it connected to the named host.
  std::string log;
  for (int i = 0; i < 200 && log.find("logon_bob") == std::string::npos; ++i) {
    usleep(10000);
    log = PeerLog("SOCKS4A");
  }
  // The name went through (0.0.0.1 + host: the proxy resolved "localhost" itself).
  const std::string line = "connection to 127.0.0.1:" + std::to_string(target_.port()) +
                           " (user b'logon_bob') authorized";
  EXPECT_NE(std::string::npos, log.find(line)) << log;
}

TEST_F(SocksPeerTest, PortOverrideNamesTheOverridePort) {
  auto handshake = MakeSocks5Handshake("127.0.0.1", 1, target_.port(), "", "");
  std::string tunnel;
  ASSERT_EQ(HandshakeStep::kDone, Through("DANTE", *handshake, &tunnel).kind);
  EXPECT_EQ(kGreetingText + "|ping", tunnel);
}

TEST_F(SocksPeerTest, RefusalsGive10202WithTheirCause) {
  GreetingEchoServer closed("");
  int closedPort = 0;
  {
    GreetingEchoServer gone("");
    closedPort = gone.port();
  }  // nothing listens there now
  struct {
    const char* peer;
    std::unique_ptr<Handshake> handshake;
    const char* cause;
  } cases[] = {
      {"SOCKS5_AUTH", MakeSocks5Handshake("127.0.0.1", target_.port(), 0, user(), "wrong"), "user name or password"},
      {"SOCKS5_AUTH", MakeSocks5Handshake("127.0.0.1", target_.port(), 0, "", ""), "none is set"},
      {"DANTE", MakeSocks5Handshake("127.0.0.1", closedPort, 0, "", ""), "reply 0x05"},
      {"SOCKS4A", MakeSocks4Handshake("127.0.0.1", closedPort, 0, "u"), "reply 0x5B"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.peer);
    HandshakeStep step = Through(c.peer, *c.handshake);
    EXPECT_EQ(HandshakeStep::kFailed, step.kind);
    EXPECT_EQ(10202, step.error);
    EXPECT_NE(std::string::npos, step.cause.find(c.cause)) << step.cause;
  }
}

}  // namespace

namespace {

class HttpPeerTest : public SocksPeerTest {};

TEST_F(HttpPeerTest, ConnectWithAndWithoutBasicAuthorisation) {
  const std::string good = BasicAuthorizationLine(std::getenv("TESS_PROXY_USER"), std::getenv("TESS_PROXY_PASS"));
  const std::string bad = BasicAuthorizationLine(std::getenv("TESS_PROXY_USER"), "wrong");
  struct {
    const char* peer;
    std::string auth;
    const char* cause;  // "" for success
  } cases[] = {
      {"HTTP", "", ""},
      {"HTTP_AUTH", good, ""},
      {"HTTP_AUTH", "", "answered 407"},
      {"HTTP_AUTH", bad, "answered 401"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.peer) + " " + c.auth);
    auto handshake = MakeHttpConnectHandshake("127.0.0.1", target_.port(), c.auth);
    std::string tunnel;
    HandshakeStep step = Through(c.peer, *handshake, &tunnel);
    if (*c.cause == '\0') {
      ASSERT_EQ(HandshakeStep::kDone, step.kind) << step.cause;
      EXPECT_EQ(kGreetingText + "|ping", tunnel);
    } else {
      EXPECT_EQ(HandshakeStep::kFailed, step.kind);
      EXPECT_NE(std::string::npos, step.cause.find(c.cause)) << step.cause;
    }
  }
}

}  // namespace
