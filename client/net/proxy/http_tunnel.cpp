#include "http_tunnel.h"

#include <cstdio>

#include "http_connect.h"
#include "ipv4.h"

uint32_t TunnelServerIpNumber(const uint8_t a[4]) {
  return static_cast<uint32_t>(a[0]) | static_cast<uint32_t>(a[1]) << 8 | static_cast<uint32_t>(a[2]) << 16 |
         static_cast<uint32_t>(a[3]) << 24;
}

int TunnelServerPortNumber(int port) { return ((port & 0xff) << 8) | ((port >> 8) & 0xff); }

std::string TunnelHostText(const std::string& dotted, int port) {
  return port == 80 ? dotted : dotted + ":" + std::to_string(port);
}

namespace {
std::string Target(const std::string& hostText, bool viaProxy) {
  return viaProxy ? "http://" + hostText + "/default.asp" : std::string("/default.asp");
}
}  // namespace

std::string BuildTunnelGet(const uint8_t gameAddress[4], int gamePort, const std::string& hostText,
                           const std::string& routeLine, const std::string& authLine, bool viaProxy) {
  char line[160];
  std::snprintf(line, sizeof line, "?SERIALNO=&METHOD=CONNECT&USERID=&SERVERIP=%u&SERVERPORT=%d HTTP/1.0\r\n",
                static_cast<unsigned>(TunnelServerIpNumber(gameAddress)), TunnelServerPortNumber(gamePort));
  std::string request = "GET " + Target(hostText, viaProxy) + line +
                        "Accept: */*\r\nAccept-Language: zh-cn\r\nAccept-Encoding: gzip, deflate\r\n"
                        "USERAGENT: QVHTTPCLIENT\r\nCache-Control: no-cache, max-age=0\r\nHost: " +
                        hostText + "\r\nConnection: keep-alive\r\n\r\n";
  request = InsertLastHeaderLine(request, routeLine);
  return InsertLastHeaderLine(request, authLine);
}

std::string BuildTunnelPost(const std::string& serial, const std::string& hostText, const std::string& authLine,
                            bool viaProxy) {
  std::string request = "POST " + Target(hostText, viaProxy) +
                        " HTTP/1.0\r\nUSERAGENT: QVHTTPCLIENT\r\nMETHOD: SEND\r\nSERIALNO: " + serial +
                        "\r\nHost: " + hostText + "\r\nContent-Length: " + std::to_string(kTunnelPostLength) +
                        "\r\nProxy-Connection: Keep-Alive\r\nCache-Control: no-cache, max-age=0\r\n"
                        "Content-Type: application/octet-stream\r\n\r\n";
  return InsertLastHeaderLine(request, authLine);
}

bool ParseTunnelLocation(const std::string& value, std::string* dotted, int* port) {
  const size_t colon = value.find(':');
  if (colon == std::string::npos) return false;
  uint8_t address[4];
  const std::string host = value.substr(0, colon);
  if (!ParseDottedIPv4(host, address)) return false;
  const std::string digits = value.substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return false;
  int p = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    p = p * 10 + (c - '0');
  }
  if (p < 1 || p > 65535) return false;
  *dotted = host;
  *port = p;
  return true;
}

TunnelGetAnswer ReadTunnelGetAnswer(const std::string& header) {
  TunnelGetAnswer answer;
  const int status = ResponseStatus(header);
  std::string value;
  switch (status) {
    case 100:
      answer.kind = TunnelGetAnswer::kContinue;
      return answer;
    case 200:
      if (!FindHeaderValue(header, "SERIALNO", &value) || value.empty()) {
        answer.cause = "200 without SERIALNO";
        return answer;
      }
      answer.kind = TunnelGetAnswer::kSerial;
      answer.serial = value;
      return answer;
    case 302: {
      if (!FindHeaderValue(header, "Location", &value) || value.empty()) {
        answer.cause = "302 without Location";
        return answer;
      }
      std::string route;
      FindHeaderValue(header, "Redirect-Route", &route);
      answer.routeSet = true;
      answer.routeLine = ("Redirect-Route: " + route).substr(0, 128);
      if (!ParseTunnelLocation(value, &answer.address, &answer.port)) {
        answer.cause = "Location is not an address and port: " + value;
        return answer;
      }
      answer.kind = TunnelGetAnswer::kRedirect;
      return answer;
    }
    default:
      answer.cause = "tunnel server answered " + header.substr(0, header.find_first_of("\r\n"));
      return answer;
  }
}
