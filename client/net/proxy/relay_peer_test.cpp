// The relay route end to end against real peers: microsocks as the relay proxy (with the
// relay credentials), the port-80 service stand-in behind it, a greeting game port.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <cstring>
#include <map>
#include <sstream>

#include "map_well_proxy_files.h"
#include "posix_peer.h"
#include "well_proxy_names.h"
#include "well_proxy_route.h"

namespace {

// The socket's part, with blocking POSIX calls.
class PosixConnection : public RelayConnection {
 public:
  std::map<int, int> p80;
  int fd = -1;
  bool show = true;
  ~PosixConnection() override { Close(); }
  bool ConnectServer(const std::string& host, int port, bool) override {
    Close();
    if (host != "127.0.0.1") return false;
    fd = ConnectLoopback(port);
    return fd >= 0;
  }
  bool RunHandshake(Handshake& handshake) override { return RunBlocking(fd, handshake).kind == HandshakeStep::kDone; }
  void Close() override {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  bool SendPortHeader(uint32_t gamePort, uint32_t companion) override {
    const uint32_t words[4] = {0x663, 8, gamePort, companion};  // little-endian host
    uint8_t bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    return SendAll(fd, bytes, sizeof bytes);
  }
  bool UserCancelled() const override { return false; }
  void ClearOutsideCancel() override {}
  void SetPortOverride(int, uint32_t) override {}
  bool ShowErrors() const override { return show; }
  void SetShowErrors(bool s) override { show = s; }
  int SetTimeout(int) override { return 30; }
  int P80Port(int gamePort) override { return p80.count(gamePort) ? p80[gamePort] : 0; }
};

const char kGreeting[] = "GAME\x01\x02";
const std::string kGreetingText(kGreeting, sizeof kGreeting - 1);

class RelayPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PeerPort("SOCKS5_AUTH") || !PeerPort("P80")) GTEST_SKIP() << "run through tests/proxy_peers.py";
    settings_.relayPort = PeerPort("SOCKS5_AUTH");
    settings_.wellUser = std::getenv("TESS_PROXY_USER");
    settings_.wellPwd = std::getenv("TESS_PROXY_PASS");
    files_.lang["1"] = "127.0.0.1;" + std::to_string(game_.port());
    // Listed as relay-only: straight to the relay with the header.
    files_.dat[{ScrambleName(std::to_string(game_.port())), ScrambleName("127.0.0.1")}] = "1";
    std::remove(kLog);
  }
  void TearDown() override { std::remove(kLog); }

  int Connect() {
    WellProxyLog log;
    log.Open(kLog);
    WellProxyRoute route(settings_, files_, connection_, log);
    return route.ConnectServer("127.0.0.1", game_.port(), true);
  }
  std::string Log() {
    std::ifstream in(kLog);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static constexpr const char* kLog = "relay_peer_test.log";
  GreetingEchoServer game_{kGreetingText};
  WellProxySettings settings_;
  MapWellProxyFiles files_;
  PosixConnection connection_;
};

TEST_F(RelayPeerTest, ThroughTheRelayAndThePort80Service) {
  connection_.p80[game_.port()] = PeerPort("P80");
  ASSERT_EQ(1, Connect()) << Log();
  EXPECT_EQ(kGreetingText + "|ping", GreetingAndEcho(connection_.fd, kGreetingText.size(), "ping"));
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("[连接]发送了P80服务使用的消息头" + std::to_string(game_.port()))) << log;
  EXPECT_NE(std::string::npos, log.find("WPIP:127.0.0.1:" + std::to_string(PeerPort("SOCKS5_AUTH")))) << log;
}

TEST_F(RelayPeerTest, ThroughTheRelayStraightToTheGamePortWithoutAPort80Port) {
  ASSERT_EQ(1, Connect()) << Log();
  EXPECT_EQ(kGreetingText + "|ping", GreetingAndEcho(connection_.fd, kGreetingText.size(), "ping"));
  EXPECT_EQ(std::string::npos, Log().find("消息头"));
}

TEST_F(RelayPeerTest, WrongRelayPasswordFallsBackToDirect) {
  settings_.wellPwd = "wrong";
  ASSERT_EQ(1, Connect()) << Log();
  EXPECT_EQ(kGreetingText + "|ping", GreetingAndEcho(connection_.fd, kGreetingText.size(), "ping"));
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("[连接]Socket5代理协议发送失败切回直连方式")) << log;
  EXPECT_NE(std::string::npos, log.find("[连接]直连方式连接成功 GSIP:127.0.0.1:")) << log;
}

}  // namespace
