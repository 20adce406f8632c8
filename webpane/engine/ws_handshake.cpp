#include "ws_handshake.h"

#include <cstring>

std::string WsUpgradeRequest(const std::string& host, int port, const std::string& path,
                             const std::string& key_base64) {
  return "GET " + path + " HTTP/1.1\r\n" + "Host: " + host + ":" + std::to_string(port) +
         "\r\n"
         "Upgrade: websocket\r\n"
         "Connection: Upgrade\r\n"
         "Sec-WebSocket-Key: " +
         key_base64 +
         "\r\n"
         "Sec-WebSocket-Version: 13\r\n\r\n";
}

WsUpgrade WsParseUpgradeResponse(const char* data, size_t size, size_t* consumed,
                                 std::string* status_line) {
  const std::string text(data, size);
  const size_t end = text.find("\r\n\r\n");
  if (end == std::string::npos) {
    if (size > 16384) {
      *status_line = "answer header too long";
      return WsUpgrade::kRefused;
    }
    return WsUpgrade::kNeedMore;
  }
  *status_line = text.substr(0, text.find("\r\n"));
  // "HTTP/1.1 101 Switching Protocols"
  const size_t sp = status_line->find(' ');
  if (sp == std::string::npos || status_line->compare(sp + 1, 3, "101") != 0) return WsUpgrade::kRefused;
  *consumed = end + 4;
  return WsUpgrade::kDone;
}
