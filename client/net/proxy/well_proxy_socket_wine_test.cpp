// The real socket under Wine against real proxies (tests/proxy_peers.py starts them):
// the user's SOCKS proxy as the registry names it, and the relay route of CWellProxySocket.
#include "well_proxy_socket_win.h"

#include <fstream>
#include <string>

#include "folders_win.h"
#include "log_file.h"
#include "socket_peer_test_win.h"
#include "socks_settings_win.h"
#include "well_proxy_names.h"

CLogFile g_logFile("well_proxy_socket_wine_test.log");

namespace {

// The user's proxy settings for one test; deleted afterwards.
class ProxyRegistry {
 public:
  void Socks(int version, int port, const std::string& user = "", const std::string& password = "") {
    values_.Dword("ProxyEnable", 1);
    values_.Dword("SocksVersion", version);
    values_.String("SocksServer", "127.0.0.1");
    values_.Dword("SocksPort", port);
    values_.String("UserName", user);
    values_.String("Password", password);
  }

 private:
  CaseValues values_{winfx::kSharedProxyKey,
                     {"ProxyEnable", "SocksVersion", "SocksServer", "SocksPort", "UserName", "Password"}};
};

using SocketPeerTest = PeerTest;

// A loopback port nobody listens on: bound once, then let go.
int ClosedPort() {
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int len = sizeof a;
  getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
  closesocket(probe);
  return ntohs(a.sin_port);
}

TEST_F(SocketPeerTest, UserSocksProxyFromTheRegistry) {
  const int closed = ClosedPort();
  struct {
    const char* what;
    int version;
    const char* peer;
    std::string user, password;
    int lastError;  // 0: connects
    int target;
  } cases[] = {
      {"SOCKS5 without authentication", 5, "DANTE", "", "", 0, PeerPort("GAME")},
      {"SOCKS5 user/password", 5, "SOCKS5_AUTH", PeerEnv("TESS_PROXY_USER"), PeerEnv("TESS_PROXY_PASS"), 0, PeerPort("GAME")},
      {"SOCKS5 wrong password", 5, "SOCKS5_AUTH", PeerEnv("TESS_PROXY_USER"), "wrong", 10202, PeerPort("GAME")},
      {"SOCKS5 refused connect", 5, "DANTE", "", "", 10202, closed},
      {"SOCKS4", 4, "SOCKS4A", "", "", 0, PeerPort("GAME")},
      {"SOCKS4 refused connect", 4, "SOCKS4A", "", "", 10202, closed},
      {"SOCKS4 to SOCKS5-only proxy", 4, "SOCKS5_AUTH", "", "", 10202, PeerPort("GAME")},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProxyRegistry registry;
    registry.Socks(c.version, PeerPort(c.peer), c.user, c.password);
    CQVSocket socket;
    const int ok = socket.ConnectServer("127.0.0.1", c.target, 0);
    if (c.lastError == 0) {
      ASSERT_EQ(1, ok) << socket.lastError;
      EXPECT_EQ(kGreeting + "|ping", GreetingAndEcho(socket));
    } else {
      EXPECT_EQ(0, ok);
      EXPECT_EQ(c.lastError, socket.lastError);
    }
    socket.Close();
  }
}

TEST_F(SocketPeerTest, UnreachableProxyGives10201) {
  ProxyRegistry registry;
  registry.Socks(5, ClosedPort());
  CQVSocket socket;
  EXPECT_EQ(0, socket.ConnectServer("127.0.0.1", PeerPort("GAME"), 0));
  EXPECT_EQ(10201, socket.lastError);
}

TEST_F(SocketPeerTest, Socks4ToANameSendsTheLogonName) {
  ProxyRegistry registry;
  registry.Socks(4, PeerPort("SOCKS4A"));
  CQVSocket socket;
  ASSERT_EQ(1, socket.ConnectServer("localhost", PeerPort("GAME"), 0)) << socket.lastError;
  EXPECT_EQ(kGreeting + "|ping", GreetingAndEcho(socket));
  const std::string expected = "(user b'" + LogonUserName() + "') authorized";
  std::string log;
  for (int i = 0; i < 200 && log.find(expected) == std::string::npos; ++i) {
    Sleep(10);
    log = PeerLog("SOCKS4A");
  }
  EXPECT_NE(std::string::npos, log.find(expected)) << log;
}

class RelaySocketTest : public SocketPeerTest {
 protected:
  void SetUp() override {
    SocketPeerTest::SetUp();
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    share_ = std::string(temp) + "tess_relay_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(share_.c_str(), nullptr);
    const std::string game = std::to_string(PeerPort("GAME"));
    std::ofstream(share_ + "langrsc.ini") << "[WellProxy]\r\n1=127.0.0.1;" << game << "\r\n";
    std::ofstream(share_ + "WellProxy.dat") << "[Debug]\r\nlog=1\r\n[" << ScrambleName(game) << "]\r\n"
                                            << ScrambleName("127.0.0.1") << "=1\r\n";
    settings_.shareFolder = share_;
    settings_.relayPort = PeerPort("SOCKS5_AUTH");
    settings_.wellUser = PeerEnv("TESS_PROXY_USER");
    settings_.wellPwd = PeerEnv("TESS_PROXY_PASS");
    settings_.log = 1;
  }
  void TearDown() override {
    for (const char* f : {"langrsc.ini", "WellProxy.dat", "WellProxy.log"}) DeleteFileA((share_ + f).c_str());
    RemoveDirectoryA(share_.c_str());
  }
  std::string share_;
  WellProxySettings settings_;
};

TEST_F(RelaySocketTest, RelayOnlyServerThroughTheRelayProxy) {
  {
    CWellProxySocket socket(settings_);
    ASSERT_EQ(1, socket.ConnectServer("127.0.0.1", PeerPort("GAME"), 0)) << socket.lastError;
    EXPECT_EQ(kGreeting + "|ping", GreetingAndEcho(socket));
    socket.Close();
  }
  const std::string log = ReadWholeFile(share_ + "WellProxy.log");
  EXPECT_NE(std::string::npos, log.find("[连接]此游戏服务器连接使用互联代理方式")) << log;
  EXPECT_NE(std::string::npos, log.find("[连接]当前使用互联代理连接 GSIP:127.0.0.1:" + std::to_string(PeerPort("GAME")))) << log;
}

TEST_F(RelaySocketTest, RefusedRelayFallsBackToDirect) {
  settings_.wellPwd = "wrong";
  {
    CWellProxySocket socket(settings_);
    ASSERT_EQ(1, socket.ConnectServer("127.0.0.1", PeerPort("GAME"), 1)) << socket.lastError;
    EXPECT_EQ(1, socket.showErrors);  // boxes back on after the quiet relay attempt
    EXPECT_EQ(kGreeting + "|ping", GreetingAndEcho(socket));
    socket.Close();
  }
  const std::string log = ReadWholeFile(share_ + "WellProxy.log");
  EXPECT_NE(std::string::npos, log.find("[连接]Socket5代理协议发送失败切回直连方式")) << log;
  EXPECT_NE(std::string::npos, log.find("[连接]直连方式连接成功 GSIP:127.0.0.1:")) << log;
}

volatile LONG g_cancelButton = 0;
void CALLBACK PressCancel(HWND, UINT, UINT_PTR, DWORD) { InterlockedExchange(&g_cancelButton, 1); }

// A loopback listener whose accept queue is full: further connects get no answer (the SYNs
// are dropped), so a connect to it waits until it is given up.
class Blackhole {
 public:
  Blackhole() {
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(listener_, 1);
    for (SOCKET& s : fillers_) {
      s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
      u_long nonBlocking = 1;
      ioctlsocket(s, FIONBIO, &nonBlocking);
      connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    Sleep(200);
  }
  ~Blackhole() {
    for (SOCKET s : fillers_) closesocket(s);
    closesocket(listener_);
  }
  int port() const { return port_; }

 private:
  SOCKET listener_;
  SOCKET fillers_[4];
  int port_ = 0;
};

TEST_F(RelaySocketTest, CancelledDirectTryStopsEverything) {
  Blackhole hole;
  const std::string port = std::to_string(hole.port());
  // Relay configured for the game, but this server is not relay-only: the direct try comes
  // first, and the user cancels it.
  std::ofstream(share_ + "langrsc.ini") << "[WellProxy]\r\n1=127.0.0.1;" << port << "\r\n";
  std::ofstream(share_ + "WellProxy.dat") << "[Debug]\r\nlog=1\r\n";
  g_cancelButton = 0;
  {
    CWellProxySocket socket(settings_);
    socket.SetCancelFlag(&g_cancelButton);
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, PressCancel);
    EXPECT_EQ(0, socket.ConnectServer("127.0.0.1", hole.port(), 1));
    KillTimer(nullptr, timer);
    EXPECT_TRUE(socket.userCancelled());
    EXPECT_EQ(1, socket.showErrors);
  }
  const std::string log = ReadWholeFile(share_ + "WellProxy.log");
  EXPECT_NE(std::string::npos, log.find("[连接]手动取消了与游戏服务器直连操作，127.0.0.1:" + port)) << log;
  EXPECT_EQ(std::string::npos, log.find("[连接]准备与互联代理进行连接")) << log;
}

}  // namespace
