#include "http_tunnel.h"

#include <gtest/gtest.h>

#include "response_header.h"

namespace {

// The reader must stop exactly at the end of the header whether the stream arrives whole
// or one byte per read, and never take a byte of the tunnelled stream behind it.
TEST(ResponseHeaderReader, WholeAndByteByByte) {
  const std::string longHeader = "HTTP/1.0 200 OK\r\nX: " + std::string(1000, 'x') + "\r\n\r\n";
  struct {
    std::string stream;
    ResponseHeaderReader::Status status;
    size_t headerLength;  // bytes taken when complete
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nSERIALNO: 7\r\n\r\n\x01\x02game", ResponseHeaderReader::kComplete, 32},
      {"HTTP/1.0 200 OK\n\n\x0a\x0a", ResponseHeaderReader::kComplete, 17},  // LF LF; game bytes stay
      {"HTTP/1.0 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\n\r\n", ResponseHeaderReader::kComplete, 25},
      {"\n\n\n\n", ResponseHeaderReader::kComplete, 4},  // ends inside the first read
      {longHeader, ResponseHeaderReader::kComplete, 1024},
      {longHeader.substr(0, 1020) + "y\r\n\r\n", ResponseHeaderReader::kFailed, 0},  // 1025 bytes
      {"HTTP/1.0 200 OK\r\nX: " + std::string(2000, 'x'), ResponseHeaderReader::kFailed, 0},
      {"HTTP/1.0 200 OK\r\n", ResponseHeaderReader::kFailed, 0},  // closed mid-header
      {"HT", ResponseHeaderReader::kFailed, 0},                   // closed in the first read
      {"", ResponseHeaderReader::kFailed, 0},
  };
  for (auto& c : cases) {
    for (size_t chunk : {size_t(0), size_t(1)}) {
      std::string header;
      size_t consumed = 0;
      EXPECT_EQ(c.status, ReadResponseHeader(c.stream, chunk, &header, &consumed)) << c.stream << " chunk " << chunk;
      EXPECT_LE(consumed, 1024u);
      if (c.status == ResponseHeaderReader::kComplete) {
        EXPECT_EQ(c.headerLength, consumed);
        EXPECT_EQ(c.stream.substr(0, consumed), header);
      }
    }
  }
}

TEST(ResponseHeaderReader, AsksForFourThenOne) {
  ResponseHeaderReader reader;
  EXPECT_EQ(4u, reader.Want());
  EXPECT_EQ(ResponseHeaderReader::kNeedMore, reader.Feed("HT", 2));
  EXPECT_EQ(2u, reader.Want());  // a short first read is not a failure: the rest follows
  EXPECT_EQ(ResponseHeaderReader::kNeedMore, reader.Feed("TP", 2));
  EXPECT_EQ(1u, reader.Want());
  EXPECT_EQ(ResponseHeaderReader::kFailed, reader.Feed("ab", 2));  // more than asked
  EXPECT_EQ(0u, reader.Want());
}

TEST(TunnelNumbers, ServerIpAndPort) {
  const uint8_t a[4] = {1, 2, 3, 4};
  EXPECT_EQ(67305985u, TunnelServerIpNumber(a));
  EXPECT_EQ(20480, TunnelServerPortNumber(80));
  EXPECT_EQ(28695, TunnelServerPortNumber(6000));  // 0x1770 -> 0x7017
  const uint8_t b[4] = {255, 0, 0, 1};
  EXPECT_EQ(16777471u, TunnelServerIpNumber(b));
  EXPECT_EQ("10.0.0.1", TunnelHostText("10.0.0.1", 80));
  EXPECT_EQ("10.0.0.1:8080", TunnelHostText("10.0.0.1", 8080));
}

TEST(TunnelRequests, GetWithRouteThenAuthorisationLast) {
  const uint8_t a[4] = {1, 2, 3, 4};
  EXPECT_EQ(
      "GET /default.asp?SERIALNO=&METHOD=CONNECT&USERID=&SERVERIP=67305985&SERVERPORT=20480 HTTP/1.0\r\n"
      "Accept: */*\r\nAccept-Language: zh-cn\r\nAccept-Encoding: gzip, deflate\r\nUSERAGENT: QVHTTPCLIENT\r\n"
      "Cache-Control: no-cache, max-age=0\r\nHost: 9.9.9.9:8000\r\nConnection: keep-alive\r\n"
      "Redirect-Route: r1\r\nProxy-Authorization: Basic dTpw\r\n\r\n",
      BuildTunnelGet(a, 80, "9.9.9.9:8000", "Redirect-Route: r1", "Proxy-Authorization: Basic dTpw", false));
  const std::string viaProxy = BuildTunnelGet(a, 80, "9.9.9.9", "", "", true);
  EXPECT_EQ(0u, viaProxy.find("GET http://9.9.9.9/default.asp?SERIALNO=&"));
  EXPECT_EQ("Connection: keep-alive\r\n\r\n", viaProxy.substr(viaProxy.size() - 26));
}

TEST(TunnelRequests, PostHasNoRouteAndTheHugeLength) {
  EXPECT_EQ(
      "POST /default.asp HTTP/1.0\r\nUSERAGENT: QVHTTPCLIENT\r\nMETHOD: SEND\r\nSERIALNO: S42\r\n"
      "Host: 9.9.9.9\r\nContent-Length: 1073741824\r\nProxy-Connection: Keep-Alive\r\n"
      "Cache-Control: no-cache, max-age=0\r\nContent-Type: application/octet-stream\r\n"
      "Proxy-Authorization: Basic dTpw\r\n\r\n",
      BuildTunnelPost("S42", "9.9.9.9", "Proxy-Authorization: Basic dTpw", false));
}

TEST(TunnelGetAnswer, EachStatus) {
  struct {
    const char* header;
    TunnelGetAnswer::Kind kind;
    const char* serialOrAddress;
    int port;
    const char* route;
  } cases[] = {
      {"HTTP/1.0 100 Continue\r\n\r\n", TunnelGetAnswer::kContinue, "", 0, nullptr},
      {"HTTP/1.0 200 OK\r\nSERIALNO: abc\r\n\r\n", TunnelGetAnswer::kSerial, "abc", 0, nullptr},
      {"HTTP/1.0 200 OK\r\nSERIALNO:\r\n\r\n", TunnelGetAnswer::kFailed, "", 0, nullptr},
      {"HTTP/1.0 200 OK\r\nserialno: abc\r\n\r\n", TunnelGetAnswer::kFailed, "", 0, nullptr},
      {"HTTP/1.0 302 Found\r\nLocation: 10.1.2.3:8001\r\nRedirect-Route: hop1\r\n\r\n", TunnelGetAnswer::kRedirect,
       "10.1.2.3", 8001, "Redirect-Route: hop1"},
      {"HTTP/1.0 302 Found\r\nLocation: 10.1.2.3:8001\r\n\r\n", TunnelGetAnswer::kRedirect, "10.1.2.3", 8001,
       "Redirect-Route: "},
      {"HTTP/1.0 302 Found\r\nLocation: http://evil/\r\n\r\n", TunnelGetAnswer::kFailed, "", 0, "Redirect-Route: "},
      {"HTTP/1.0 302 Found\r\nLocation: 10.1.2.3:0\r\n\r\n", TunnelGetAnswer::kFailed, "", 0, "Redirect-Route: "},
      {"HTTP/1.0 302 Found\r\n\r\n", TunnelGetAnswer::kFailed, "", 0, nullptr},
      {"HTTP/1.0 404 Not Found\r\n\r\n", TunnelGetAnswer::kFailed, "", 0, nullptr},
      {"garbage\r\n\r\n", TunnelGetAnswer::kFailed, "", 0, nullptr},
  };
  for (auto& c : cases) {
    const TunnelGetAnswer a = ReadTunnelGetAnswer(c.header);
    EXPECT_EQ(c.kind, a.kind) << c.header;
    if (c.kind == TunnelGetAnswer::kSerial) {
      EXPECT_EQ(c.serialOrAddress, a.serial);
    }
    if (c.kind == TunnelGetAnswer::kRedirect) {
      EXPECT_EQ(c.serialOrAddress, a.address);
      EXPECT_EQ(c.port, a.port);
    }
    EXPECT_EQ(c.route != nullptr, a.routeSet) << c.header;
    if (c.route) {
      EXPECT_EQ(c.route, a.routeLine);
    }
    if (c.kind == TunnelGetAnswer::kFailed) {
      EXPECT_FALSE(a.cause.empty());
    }
  }
  const TunnelGetAnswer longRoute =
      ReadTunnelGetAnswer("HTTP/1.0 302 Found\r\nLocation: 1.2.3.4:80\r\nRedirect-Route: " + std::string(200, 'r') +
                          "\r\n\r\n");
  EXPECT_EQ(128u, longRoute.routeLine.size());
}

TEST(TunnelLocation, OnlyDottedAddressAndPort) {
  std::string host;
  int port = 0;
  EXPECT_TRUE(ParseTunnelLocation("1.2.3.4:65535", &host, &port));
  EXPECT_EQ(65535, port);
  for (const char* bad : {"1.2.3.4", "1.2.3.4:", "1.2.3.4:65536", "host:80", "1.2.3.4:8x", ":80", "1.2.3.4:-1",
                          "1.2.3.4:123456"})
    EXPECT_FALSE(ParseTunnelLocation(bad, &host, &port)) << bad;
}

}  // namespace
