// Sound requests as any program on the desktop can send them: the first four bytes are the
// message's dwData (little-endian), the rest is the data it carries. Every decoded command
// must hold a terminated path and go through the dispatch decisions the server makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PlayerCommand.h"
#include "log_file.h"

CLogFile g_logFile("/dev/null");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t dwData = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  uint32_t clientWnd = 0;
  std::vector<PlayerCommand> commands;
  if (!DecodeRequest(dwData, data + 4, size - 4, &clientWnd, &commands)) {
    if (!commands.empty()) std::abort();  // a refused request appends nothing
    return 0;
  }
  for (const PlayerCommand& c : commands) {
    if (c.clientWnd != clientWnd || std::memchr(c.path, '\0', sizeof c.path) == nullptr) std::abort();
    ActionOf(c.flags);
    PlayerSlotFor(c.path);
  }
  return 0;
}
