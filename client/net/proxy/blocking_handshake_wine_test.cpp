// Under Wine, real Winsock against real proxies (tests/proxy_peers.py starts them).
#include "blocking_handshake_win.h"

#include <gtest/gtest.h>

#include <string>

#include "http_connect.h"
#include "peer_env.h"
#include "socks.h"

namespace {

const std::string kGreeting("GAME\x01\x02", 6);

std::string GreetingAndEcho(SOCKET s) {
  std::string got;
  char buf[64];
  while (got.size() < kGreeting.size()) {
    int n = recv(s, buf, static_cast<int>(kGreeting.size() - got.size()), 0);
    if (n <= 0) return "<closed>";
    got.append(buf, n);
  }
  send(s, "ping", 4, 0);
  std::string echo;
  while (echo.size() < 4) {
    int n = recv(s, buf, static_cast<int>(4 - echo.size()), 0);
    if (n <= 0) return "<closed>";
    echo.append(buf, n);
  }
  return got + "|" + echo;
}

class WinsockPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  void SetUp() override {
    if (!PeerPort("GAME")) GTEST_SKIP() << "run through tests/proxy_peers.py";
  }
};

TEST_F(WinsockPeerTest, HttpConnectWithAndWithoutBasicAuthorisation) {
  const std::string good = BasicAuthorizationLine(PeerEnv("TESS_PROXY_USER"), PeerEnv("TESS_PROXY_PASS"));
  struct {
    const char* peer;
    std::string auth;
    const char* cause;
  } cases[] = {
      {"HTTP", "", nullptr},
      {"HTTP_AUTH", good, nullptr},
      {"HTTP_AUTH", "", "answered 407"},
      {"HTTP_AUTH", BasicAuthorizationLine(PeerEnv("TESS_PROXY_USER"), "bad"), "answered 401"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.peer) + " " + c.auth);
    BlockingOutcome outcome;
    SOCKET s = OpenHttpConnectTunnel("127.0.0.1", PeerPort(c.peer), "127.0.0.1", PeerPort("GAME"), c.auth, 60, &outcome);
    if (!c.cause) {
      ASSERT_NE(INVALID_SOCKET, s) << outcome.cause;
      EXPECT_EQ(kGreeting + "|ping", GreetingAndEcho(s));
      closesocket(s);
    } else {
      EXPECT_EQ(INVALID_SOCKET, s);
      EXPECT_EQ(10202, outcome.error);
      EXPECT_NE(std::string::npos, outcome.cause.find(c.cause)) << outcome.cause;
    }
  }
}

TEST_F(WinsockPeerTest, SocksMachinesOverWinsock) {
  struct {
    const char* peer;
    std::unique_ptr<Handshake> handshake;
    bool ok;
  } cases[] = {
      {"SOCKS4A", MakeSocks4Handshake("localhost", PeerPort("GAME"), 0, "winuser"), true},
      {"DANTE", MakeSocks5Handshake("127.0.0.1", PeerPort("GAME"), 0, "", ""), true},
      {"SOCKS5_AUTH", MakeSocks5Handshake("127.0.0.1", PeerPort("GAME"), 0, PeerEnv("TESS_PROXY_USER"), PeerEnv("TESS_PROXY_PASS")),
       true},
      {"SOCKS5_AUTH", MakeSocks5Handshake("127.0.0.1", PeerPort("GAME"), 0, PeerEnv("TESS_PROXY_USER"), "bad"), false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.peer);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in proxy{};
    proxy.sin_family = AF_INET;
    proxy.sin_port = htons(static_cast<u_short>(PeerPort(c.peer)));
    proxy.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, connect(s, reinterpret_cast<sockaddr*>(&proxy), sizeof proxy));
    BlockingOutcome outcome = RunHandshakeBlocking(s, *c.handshake, 30);
    EXPECT_EQ(c.ok, outcome.ok) << outcome.cause;
    if (c.ok) EXPECT_EQ(kGreeting + "|ping", GreetingAndEcho(s));
    else EXPECT_EQ(10202, outcome.error);
    closesocket(s);
  }
}

}  // namespace
