#include "http_connect.h"

#include <gtest/gtest.h>

#include "base64.h"
#include "handshake_driver.h"
#include "http_proxy_settings.h"

namespace {

// Expected values from coreutils `base64`.
TEST(Base64Encode, PaddingZeroOneTwo) {
  struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"u:p", "dTpw"},                                    // 3 bytes: no "="
      {"us:p", "dXM6cA=="},                               // 4: two
      {"use:p", "dXNlOnA="},                              // 5: one
      {"tessuser:s3cret", "dGVzc3VzZXI6czNjcmV0"},
      {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
      {std::string("\xff\xfe\x00", 3), "//4A"},           // high bits, "+/" alphabet end, NUL
      {"\xd5\xc5\xc8\xfd:\xc3\xdc", "1cXI/TrD3A=="},     // GBK user name
  };
  for (auto& c : cases) EXPECT_EQ(c.out, Base64Encode(c.in)) << c.in;
}

TEST(BasicAuthorizationLine, OnlyWithBothParts) {
  EXPECT_EQ("Proxy-Authorization: Basic dXNlOnA=", BasicAuthorizationLine("use", "p"));
  EXPECT_EQ("", BasicAuthorizationLine("", "p"));
  EXPECT_EQ("", BasicAuthorizationLine("u", ""));
}

TEST(BuildConnectRequest, AuthorisationIsTheLastHeaderLine) {
  EXPECT_EQ(
      "CONNECT 10.0.0.2:5000 HTTP/1.1\r\nContent-Type: text/html\r\nProxy-Connection: Keep-Alive\r\n"
      "Content-length: 0\r\n\r\n",
      BuildConnectRequest("10.0.0.2", 5000, ""));
  EXPECT_EQ(
      "CONNECT 10.0.0.2:5000 HTTP/1.1\r\nContent-Type: text/html\r\nProxy-Connection: Keep-Alive\r\n"
      "Content-length: 0\r\nProxy-Authorization: Basic dTpw\r\n\r\n",
      BuildConnectRequest("10.0.0.2", 5000, BasicAuthorizationLine("u", "p")));
}

TEST(ResponseHeader, StatusAndValues) {
  struct {
    const char* header;
    int status;
  } cases[] = {
      {"HTTP/1.0 200 Connection established\r\n\r\n", 200},
      {"HTTP/1.1   407 Proxy Authentication Required\r\n\r\n", 407},
      {"HTTP/1.0 500\r\n\r\n", 500},
      {"HTTP/1.0 2000 x\r\n\r\n", -1},
      {"HTTP/1.0 abc\r\n\r\n", -1},
      {"garbage\r\n\r\n", -1},
      {"", -1},
  };
  for (auto c : cases) EXPECT_EQ(c.status, ResponseStatus(c.header)) << c.header;

  const std::string header = "HTTP/1.0 302 Found\r\nLocation: 1.2.3.4:80\r\nRedirect-Route:\r\nSERIALNO:abc\n\n";
  std::string value;
  ASSERT_TRUE(FindHeaderValue(header, "Location", &value));
  EXPECT_EQ("1.2.3.4:80", value);
  ASSERT_TRUE(FindHeaderValue(header, "Redirect-Route", &value));
  EXPECT_EQ("", value);
  ASSERT_TRUE(FindHeaderValue(header, "SERIALNO", &value));
  EXPECT_EQ("abc", value);
  EXPECT_FALSE(FindHeaderValue(header, "location", &value));  // compared with case
  ASSERT_TRUE(FindHeaderValue("X: " + std::string(300, 'v') + "\r\n\r\n", "X", &value));
  EXPECT_EQ(127u, value.size());

  EXPECT_TRUE(IsHeaderComplete("HTTP/1.0 200 OK\r\n\r\n"));
  EXPECT_TRUE(IsHeaderComplete("HTTP/1.0 200 OK\n\n"));
  EXPECT_FALSE(IsHeaderComplete("HTTP/1.0 200 OK\r\n"));
}

TEST(HttpConnectHandshake, ReadsTheHeaderAndNotOneByteMore) {
  const std::string ok = "HTTP/1.0 200 Connection established\r\nProxy-agent: tinyproxy\r\n\r\n";
  struct {
    std::string response;
    HandshakeStep::Kind end;
    const char* cause;
  } cases[] = {
      {ok, HandshakeStep::kDone, ""},
      {"HTTP/1.0 200 OK\n\n", HandshakeStep::kDone, ""},
      {"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n", HandshakeStep::kFailed, "answered 407"},
      {"HTTP/1.0 " + std::string(2000, 'x'), HandshakeStep::kFailed, "longer than 1024"},
  };
  for (auto& c : cases) {
    auto handshake = MakeHttpConnectHandshake("127.0.0.1", 4000, "");
    DriveResult result = Drive(*handshake, Cat(Bytes({}), c.response + "GAME"));
    EXPECT_EQ(BuildConnectRequest("127.0.0.1", 4000, ""), std::string(result.sent.begin(), result.sent.end()));
    ASSERT_EQ(c.end, result.end) << result.cause;
    if (c.end == HandshakeStep::kDone) {
      EXPECT_EQ(c.response.size(), result.consumed);
    } else {
      EXPECT_NE(std::string::npos, result.cause.find(c.cause)) << result.cause;
      EXPECT_EQ(10202, result.error);
      EXPECT_LE(result.consumed, kMaxResponseHeader);
    }
  }
}

TEST(HttpConnectHandshake, StateNamesAndCausesForTheLog) {
  auto h = MakeHttpConnectHandshake("127.0.0.1", 4000, "");
  EXPECT_STREQ("http connect start", h->StateName());
  h->Next(nullptr, 0);
  EXPECT_STREQ("http connect request sent", h->StateName());
  HandshakeStep step = h->Next(nullptr, 0);
  EXPECT_STREQ("http connect header", h->StateName());
  const std::string refused = "HTTP/1.0 403 Forbidden\r\n\r\n";
  size_t at = 0;
  while (step.kind == HandshakeStep::kReceive && at + step.count <= refused.size()) {
    const size_t count = step.count;
    step = h->Next(reinterpret_cast<const uint8_t*>(refused.data()) + at, count);
    at += count;
  }
  const HandshakeStep& failed = step;
  EXPECT_STREQ("http connect failed", h->StateName());
  EXPECT_EQ("http connect: proxy answered 403 (HTTP/1.0 403 Forbidden)", failed.cause);
}

TEST(ParseSystemProxyServer, DottedHostColonPortOnly) {
  struct {
    const char* value;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"10.0.0.1:8080", true, "10.0.0.1", 8080},
      {"proxy.lan:8080", false, "", 0},                       // no dotted address
      {"http=10.0.0.1:80;https=10.0.0.1:443", false, "", 0},  // per-protocol form
      {"10.0.0.1", false, "", 0},                             // no colon
      {"10.0.0.1:", false, "", 0},
      {"10.0.0.1:0", false, "", 0},
      {"10.0.0.1:70000", false, "", 0},
      {"10.0.0.1:80x", false, "", 0},
  };
  for (auto c : cases) {
    std::string host;
    int port = 0;
    ASSERT_EQ(c.ok, ParseSystemProxyServer(c.value, &host, &port)) << c.value;
    if (c.ok) {
      EXPECT_EQ(c.host, host);
      EXPECT_EQ(c.port, port);
    }
  }
}

bool FakeResolve(const std::string& name, std::string* dotted) {
  if (name == "tunnel.lan") return *dotted = "10.9.9.9", true;
  if (name == "proxy.lan") return *dotted = "10.8.8.8", true;
  if (name.find('.') != std::string::npos && name[0] >= '0' && name[0] <= '9') return *dotted = name, true;
  return false;
}

TEST(HttpTunnelConfigFrom, EveryTypeAndItsRequirements) {
  HttpProxyRegistryValues base;
  base.proxyEnable = 1;
  base.socksVersion = 1;
  base.httpProxyType = 0;
  base.transServer = "tunnel.lan";
  base.transServerPort = 8000;
  SystemProxyValues noSystem;
  SystemProxyValues system{true, std::string("10.1.1.1:3128")};

  HttpTunnelConfig direct = HttpTunnelConfigFrom(base, system, FakeResolve);
  EXPECT_TRUE(direct.configured);
  EXPECT_FALSE(direct.useProxy);  // type 0 ignores the system proxy
  EXPECT_EQ("10.9.9.9:8000", direct.hostText);

  HttpProxyRegistryValues v = base;
  v.transServerPort = 80;
  EXPECT_EQ("10.9.9.9", HttpTunnelConfigFrom(v, noSystem, FakeResolve).hostText);

  v = base, v.httpProxyType = 1;
  HttpTunnelConfig sys = HttpTunnelConfigFrom(v, system, FakeResolve);
  EXPECT_TRUE(sys.configured && sys.useProxy && sys.useSystemProxy);
  EXPECT_EQ("10.1.1.1", sys.proxyAddress);
  EXPECT_EQ(3128, sys.proxyPort);
  EXPECT_FALSE(HttpTunnelConfigFrom(v, SystemProxyValues{true, std::string("http=10.1.1.1:80")}, FakeResolve).configured);
  HttpTunnelConfig noValue = HttpTunnelConfigFrom(v, SystemProxyValues{false, std::string("10.1.1.1:1")}, FakeResolve);
  EXPECT_TRUE(noValue.configured);  // without the system's "ProxyEnable": straight to the tunnel server
  EXPECT_FALSE(noValue.useProxy);

  v = base, v.httpProxyType = 2, v.httpProxyServer = "proxy.lan", v.httpProxyPort = 0;
  v.httpProxyUser = "u", v.httpProxyPass = "p";
  HttpTunnelConfig explicitProxy = HttpTunnelConfigFrom(v, system, FakeResolve);
  EXPECT_TRUE(explicitProxy.configured && explicitProxy.useProxy && !explicitProxy.useSystemProxy);
  EXPECT_EQ("10.8.8.8", explicitProxy.proxyAddress);
  EXPECT_EQ(80, explicitProxy.proxyPort);
  EXPECT_EQ("Proxy-Authorization: Basic dTpw", explicitProxy.authLine);
  v.httpProxyServer = "nowhere";
  EXPECT_FALSE(HttpTunnelConfigFrom(v, system, FakeResolve).configured);
  v.httpProxyServer.reset();
  EXPECT_FALSE(HttpTunnelConfigFrom(v, system, FakeResolve).configured);

  struct {
    const char* what;
    void (*change)(HttpProxyRegistryValues*);
  } off[] = {
      {"proxy off", [](HttpProxyRegistryValues* x) { x->proxyEnable = 0; }},
      {"SOCKS version", [](HttpProxyRegistryValues* x) { x->socksVersion = 5; }},
      {"no type", [](HttpProxyRegistryValues* x) { x->httpProxyType.reset(); }},
      {"type 3", [](HttpProxyRegistryValues* x) { x->httpProxyType = 3; }},
      {"no tunnel server", [](HttpProxyRegistryValues* x) { x->transServer = ""; }},
      {"tunnel port 0", [](HttpProxyRegistryValues* x) { x->transServerPort = 0; }},
      {"unresolvable tunnel server", [](HttpProxyRegistryValues* x) { x->transServer = "nowhere"; }},
  };
  for (auto c : off) {
    v = base;
    c.change(&v);
    EXPECT_FALSE(HttpTunnelConfigFrom(v, system, FakeResolve).configured) << c.what;
  }
}

}  // namespace
