// The HTTP tunnel of the real socket under Wine: straight to the tunnel server stand-in
// (tools/tunnel) and through real tinyproxy (CONNECT, Basic authorisation, CONNECT refused
// so that the GET/POST pair goes through the proxy). tests/proxy_peers.py starts the peers.
#include <string>

#include "folders_win.h"
#include "log_file.h"
#include "socket_peer_test_win.h"

CLogFile g_logFile("http_tunnel_wine_test.log");

namespace {

const char kInternetKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// The tunnel settings of one case; removed afterwards.
struct TunnelSettings {
  CaseValues proxy{winfx::kSharedProxyKey,
                   {"ProxyEnable", "SocksVersion", "HttpProxyType", "TransServer", "TransServerPort",
                    "HttpProxyServer", "HttpProxyPort", "HttpProxyUser", "HttpProxyPass"}};
  CaseValues internet{kInternetKey, {"ProxyEnable", "ProxyServer"}};
  TunnelSettings(int type, int server, int httpProxy, const std::string& user = "", const std::string& pass = "") {
    proxy.Dword("ProxyEnable", 1);
    proxy.Dword("SocksVersion", 1);
    proxy.Dword("HttpProxyType", type);
    proxy.String("TransServer", "127.0.0.1");
    proxy.Dword("TransServerPort", server);
    if (type == 2) {
      proxy.String("HttpProxyServer", "127.0.0.1");
      proxy.Dword("HttpProxyPort", httpProxy);
    }
    if (type == 1) {
      internet.Dword("ProxyEnable", 1);
      internet.String("ProxyServer", "127.0.0.1:" + std::to_string(httpProxy));
    }
    if (!user.empty()) {
      proxy.String("HttpProxyUser", user);
      proxy.String("HttpProxyPass", pass);
    }
  }
};

class TunnelTest : public PeerTest {
 protected:
  TunnelTest() : PeerTest("TUNNEL") {}
};

TEST_F(TunnelTest, EachRouteCarriesTheStream) {
  const std::string user = PeerEnv("TESS_PROXY_USER"), pass = PeerEnv("TESS_PROXY_PASS");
  struct {
    const char* what;
    int type;
    const char* server;
    const char* proxy;
    std::string user, pass;
    int ok;            // 1: connects; 0: the open fails
    bool connectMode;  // when it connects
  } cases[] = {
      {"GET/POST straight to the tunnel server", 0, "TUNNEL", "", "", "", 1, false},
      {"CONNECT through tinyproxy", 2, "TUNNEL", "HTTP", "", "", 1, true},
      {"CONNECT through tinyproxy with Basic", 2, "TUNNEL", "HTTP_AUTH", user, pass, 1, true},
      {"wrong Basic credentials", 2, "TUNNEL", "HTTP_AUTH", user, "wrong", 0, false},
      {"no credentials for a proxy that wants them", 2, "TUNNEL", "HTTP_AUTH", "", "", 0, false},
      {"CONNECT refused: GET/POST through the same proxy", 2, "TUNNEL", "HTTP_NOCONNECT", "", "", 1, false},
      {"system proxy (type 1)", 1, "TUNNEL", "HTTP", "", "", 1, true},
      {"three redirections", 0, "TUNNEL_R3", "", "", "", 1, false},
      {"a fourth redirection", 0, "TUNNEL_R4", "", "", "", 0, false},
      {"100 then 200", 0, "TUNNEL_CONTINUE", "", "", "", 1, false},
      {"refused", 0, "TUNNEL_REFUSE", "", "", "", 0, false},
      {"200 without SERIALNO", 0, "TUNNEL_NOSERIAL", "", "", "", 0, false},
      {"header over 1024 bytes", 0, "TUNNEL_LONGHEADER", "", "", "", 0, false},
      {"closed mid-header", 0, "TUNNEL_CLOSEMID", "", "", "", 0, false},
      {"garbage status line", 0, "TUNNEL_GARBAGE", "", "", "", 0, false},
      {"Location that is not an address", 0, "TUNNEL_BADLOCATION", "", "", "", 0, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TunnelSettings settings(c.type, PeerPort(c.server), *c.proxy ? PeerPort(c.proxy) : 0, c.user, c.pass);
    CQVSocket socket;
    socket.allowTunnel = true;
    const int ok = socket.ConnectServer("127.0.0.1", PeerPort("GAME"), 0);
    ASSERT_EQ(c.ok, ok) << socket.lastError;
    if (ok) {
      ASSERT_NE(nullptr, socket.tunnel());
      EXPECT_EQ(c.connectMode, socket.tunnel()->connectMode());
      EXPECT_EQ(kGreeting + "|ping", GreetingAndEcho(socket));
    } else {
      EXPECT_NE(0, socket.lastError);
      EXPECT_EQ(nullptr, socket.tunnel());
    }
    socket.Close();
    EXPECT_EQ(nullptr, socket.tunnel());
  }
}

// The route header goes into the next GET only, never into the POST.
TEST_F(TunnelTest, RouteHeaderInTheNextGetOnly) {
  {
    TunnelSettings settings(0, PeerPort("TUNNEL_R3"), 0);
    CQVSocket socket;
    socket.allowTunnel = true;
    ASSERT_EQ(1, socket.ConnectServer("127.0.0.1", PeerPort("GAME"), 0)) << socket.lastError;
    EXPECT_EQ(kGreeting + "|ping", GreetingAndEcho(socket));
  }
  std::string log;
  for (int i = 0; i < 200 && log.find("POST") == std::string::npos; ++i) {
    Sleep(10);
    log = PeerLog("TUNNEL_R3");
  }
  EXPECT_NE(std::string::npos, log.find("GET route=none serial=none\nGET route=hop1 serial=none\n"
                                        "GET route=hop2 serial=none\nGET route=hop3 serial=none\n"
                                        "POST route=none serial="))
      << log;
}

// A plain socket never tunnels: the settings leave it on the direct route.
TEST_F(TunnelTest, PlainSocketIgnoresTheTunnel) {
  TunnelSettings settings(0, PeerPort("TUNNEL_REFUSE"), 0);
  CQVSocket socket;
  ASSERT_EQ(1, socket.ConnectServer("127.0.0.1", PeerPort("GAME"), 0)) << socket.lastError;
  EXPECT_EQ(nullptr, socket.tunnel());
  EXPECT_EQ(kGreeting + "|ping", GreetingAndEcho(socket));
}

}  // namespace
