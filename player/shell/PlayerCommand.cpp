#include "PlayerCommand.h"

#include <cstring>

#include "log_file.h"

static const char kModule[] = "player/shell/PlayerCommand";

bool DecodeRequest(uint32_t dwData, const void* data, size_t size, uint32_t* clientWnd,
                   std::vector<PlayerCommand>* commands) {
  if (!data || size < 4) return false;
  const char* bytes = static_cast<const char*>(data);
  const int count = static_cast<int>(dwData & 0xFF);

  PlayerCommand command = {};
  std::memcpy(&command.clientWnd, bytes, 4);
  command.flags = static_cast<int32_t>(dwData >> 16);

  std::vector<PlayerCommand> decoded;
  size_t offset = 4;
  for (int i = 0; i < count; ++i) {
    const char* path = bytes + offset;
    const void* end = offset < size ? std::memchr(path, '\0', size - offset) : nullptr;
    if (!end) {
      LogFormat(&g_logFile, "[%s:%d]request of %d path(s) ends inside path %d (%u bytes), dropped", kModule,
                __LINE__, count, i + 1, static_cast<unsigned>(size));
      return false;
    }
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - path);
    offset += length + 1;
    if (length >= kMaxCommandPath) {
      LogFormat(&g_logFile, "[%s:%d]path %d of %u bytes is too long, dropped", kModule, __LINE__, i + 1,
                static_cast<unsigned>(length));
      continue;
    }
    std::memcpy(command.path, path, length + 1);
    decoded.push_back(command);
  }
  if (count == 0) decoded.push_back(command);

  *clientWnd = command.clientWnd;
  commands->insert(commands->end(), decoded.begin(), decoded.end());
  return true;
}

CommandAction ActionOf(int32_t flags) {
  if (flags & CMD_STOP_ALL) return CommandAction::StopAll;
  if (!(flags & CMD_STOP)) return CommandAction::Play;
  if (flags & CMD_STOP_OTHERS) return CommandAction::StopOthers;
  return CommandAction::StopFile;
}

namespace {

bool AsciiEqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const char x = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
    const char y = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace

PlayerSlot PlayerSlotFor(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (!dot) return kNoPlayer;
  if (AsciiEqualNoCase(dot + 1, "mp3")) return kMp3Slot;
  if (AsciiEqualNoCase(dot + 1, "wav")) return kWavSlot;
  return kNoPlayer;
}
