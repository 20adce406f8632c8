// The request protocol of the sound server: a WM_COPYDATA whose dwData carries the number
// of paths (bits 0-7) and the command flags (bits 16-31), and whose data holds the client
// window handle (32 bits) followed by that many NUL-terminated paths back to back.
// Decoding is pure: it reads only within the data the message carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum CommandFlags : int32_t {
  CMD_LOOP = 0x01,                // play: repeat until stopped
  CMD_STOP = 0x02,                // stop instead of play
  CMD_STOP_OTHERS = 0x04,         // with CMD_STOP: stop the client's sounds except this file
  CMD_STOP_ALL = 0x08,            // stop every sound of the client; the path is ignored
  CMD_NO_BACKGROUND_MUTE = 0x10,  // play: never mute while another process is in front
};

constexpr size_t kMaxCommandPath = 260;  // including the terminating NUL

struct PlayerCommand {
  uint32_t clientWnd;
  char path[kMaxCommandPath];
  int32_t flags;
};
static_assert(sizeof(PlayerCommand) == 268, "one queued command");

// Appends one command per path (one with an empty path when there are none) and sets
// clientWnd. False, with nothing appended, when the request is too short to hold the
// client handle or one of its paths is not terminated inside the data (logged). A path
// longer than 259 bytes is left out (logged), never cut.
bool DecodeRequest(uint32_t dwData, const void* data, size_t size, uint32_t* clientWnd,
                   std::vector<PlayerCommand>* commands);

// What a command does, tested in this order: StopAll wins over every other bit;
// without CMD_STOP it plays (CMD_STOP_OTHERS alone is a play request).
enum class CommandAction { StopAll, Play, StopOthers, StopFile };
CommandAction ActionOf(int32_t flags);

// The player slot for a path by the text after its last '.': "wav" (0) or "mp3" (1),
// ignoring case; -1 for anything else, which drops the command.
enum PlayerSlot : int { kNoPlayer = -1, kWavSlot = 0, kMp3Slot = 1 };
PlayerSlot PlayerSlotFor(const char* path);
