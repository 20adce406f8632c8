#include "game_url.h"

#include <cstring>
#include <utility>
#include <vector>

std::string UrlEncode(const std::string& utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3 + 1);
  for (unsigned char c : utf8) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else if (c == ' ' || (c >= '\t' && c <= '\r')) {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string FillGamePage(const std::string& pageTemplate, const GamePageValues& v) {
  const std::vector<std::pair<const char*, std::string>> fills = {
      {"%UserName%", UrlEncode(v.userNameUtf8)},
      {"%Ticket%", v.ticket},
      {"%RoomIP%", v.roomIp},
      {"%RoomName%", UrlEncode(v.roomNameUtf8)},
      {"%RoomPort%", std::to_string(v.roomPort)},
      {"%TableID%", std::to_string(v.tableId)},
      {"%Seat%", std::to_string(v.seat)},
      {"%Sex%", std::to_string(v.sex)},
      {"%Cpu%", std::to_string(v.capable)},
  };
  std::string out;
  out.reserve(pageTemplate.size() + 256);
  for (size_t i = 0; i < pageTemplate.size();) {
    bool replaced = false;
    if (pageTemplate[i] == '%') {
      for (const auto& fill : fills) {
        const size_t n = std::strlen(fill.first);
        if (pageTemplate.compare(i, n, fill.first) == 0) {
          out += fill.second;
          i += n;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += pageTemplate[i++];
  }
  return out;
}

std::string TicketServerAddress(const std::string& registerIp) {
  const size_t comma = registerIp.find(',');
  if (comma != std::string::npos && comma > 0) return registerIp.substr(0, comma);
  return registerIp;
}
