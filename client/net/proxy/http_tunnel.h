// The HTTP tunnel's requests and the reading of its answers: a GET whose response body
// carries the server's stream and a never-ending POST whose body carries the client's.
#pragma once

#include <cstdint>
#include <string>

// SERVERIP: the four address bytes in network order read as a little-endian number
// (1.2.3.4 -> 67305985); SERVERPORT: the port's two bytes the same way (80 -> 20480).
uint32_t TunnelServerIpNumber(const uint8_t address[4]);
int TunnelServerPortNumber(int port);

// The Host text: "a.b.c.d" when the port is 80, else "a.b.c.d:port".
std::string TunnelHostText(const std::string& dotted, int port);

// GET /default.asp with SERIALNO empty and METHOD CONNECT; routeLine and then authLine
// (when not empty) become the last header lines. viaProxy: the request line names the
// whole address (http://host/...), as a proxy needs it.
std::string BuildTunnelGet(const uint8_t gameAddress[4], int gamePort, const std::string& hostText,
                           const std::string& routeLine, const std::string& authLine, bool viaProxy);

constexpr uint32_t kTunnelPostLength = 0x40000000;
std::string BuildTunnelPost(const std::string& serial, const std::string& hostText, const std::string& authLine,
                            bool viaProxy);

// "a.b.c.d:port" (port 1-65535), nothing else.
bool ParseTunnelLocation(const std::string& value, std::string* dotted, int* port);

// What one GET response header says.
struct TunnelGetAnswer {
  enum Kind { kContinue, kSerial, kRedirect, kFailed } kind = kFailed;
  std::string serial;          // kSerial
  std::string address;         // kRedirect: the new tunnel server
  int port = 0;
  bool routeSet = false;       // a 302 sets the route line even when it then fails
  std::string routeLine;       // "Redirect-Route: <value>", at most 128 bytes
  std::string cause;           // kFailed
};
TunnelGetAnswer ReadTunnelGetAnswer(const std::string& header);
