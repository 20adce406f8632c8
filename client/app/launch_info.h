// The launch record of one seat, handed over by the lobby on the command line
// (13 or 14 values) or in a named memory block holding the same 496 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TableLaunchInfo {
  int32_t seat;  // 1-based as handed over, 0-based after start-up: 0..3 play, 4..7 watch
  char userName[20];
  char userText[20];
  char roomName[40];
  int16_t tableId;
  char roomText[40];
  char roomIp[40];
  uint16_t roomPort;
  char longText[256];
  char chatServer[40];
  int16_t chatPort;
  char extraText[16];
  uint8_t pad[2];
  int32_t extraNumber;
  int32_t launchFlag;
  uint8_t reserved[4];
};
#pragma pack(pop)

static_assert(sizeof(TableLaunchInfo) == 496, "the lobby's record is 496 bytes");
static_assert(offsetof(TableLaunchInfo, tableId) == 84, "layout");
static_assert(offsetof(TableLaunchInfo, roomPort) == 166, "layout");
static_assert(offsetof(TableLaunchInfo, chatPort) == 464, "layout");
static_assert(offsetof(TableLaunchInfo, extraNumber) == 484, "layout");
static_assert(offsetof(TableLaunchInfo, reserved) == 492, "layout");

extern TableLaunchInfo g_launchInfo;

enum class LaunchForm { Values, BlockName, Invalid };

// Which form argc/argv (program name included) has: 14 or 15 arguments carry the
// values, 2 name a memory block, anything else is invalid.
LaunchForm LaunchFormOf(int argc);

// Fills info from 13 or 14 values (argv[1..]); seat becomes 0-based. False for another count.
bool ParseLaunchValues(int argc, const char* const* argv, TableLaunchInfo* info);

// Takes a launch memory block's 496 bytes; seat becomes 0-based and every text field ends
// at its width at the latest (the lobby's block need not terminate them).
void TakeLaunchBlock(const void* block, TableLaunchInfo* info);

// A zero-based seat the client can take: 0..3 play, 4..7 watch. Anything else (a seat of 0
// or below, or above 8, as handed over) is bad launch data.
bool SeatIsValid(int32_t zeroBasedSeat);

// Puts a NUL into the last byte of every text field: later code prints them with %s.
void TerminateTextFields(TableLaunchInfo* info);

// Copies src into a fixed field, cut to the field width minus one, NUL-terminated.
void CopyField(char* field, size_t width, const char* src);
