// The game page's template (from the shared language file) and the "RegisterIP" value:
// the first line is the template, the second the "RegisterIP" value, the rest the values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string parts[5];
  for (int i = 0; i < 4; ++i) {
    const size_t end = text.find('\n');
    parts[i] = text.substr(0, end);
    text = end == std::string::npos ? "" : text.substr(end + 1);
  }
  parts[4] = text;
  (void)TicketServerAddress(parts[1]);
  GamePageValues v;
  v.userNameUtf8 = parts[2];
  v.roomNameUtf8 = parts[3];
  v.ticket = parts[4];
  v.roomIp = parts[1];
  v.roomPort = static_cast<uint16_t>(size);
  v.tableId = 0xFFFF;
  v.seat = -1;
  v.sex = 255;
  const std::string page = FillGamePage(parts[0], v);
  if (page.size() > parts[0].size() * (3 * size + 16) + 16) __builtin_trap();  // bounded growth
  return 0;
}
