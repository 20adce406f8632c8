#include "launch_info.h"

#include <cstdlib>
#include <cstring>

TableLaunchInfo g_launchInfo;

namespace {

// 1-based as handed over; wraps instead of overflowing for the lowest value (far out of range either way).
int32_t ZeroBasedSeat(int32_t seat) { return static_cast<int32_t>(static_cast<uint32_t>(seat) - 1u); }

}  // namespace

LaunchForm LaunchFormOf(int argc) {
  if (argc == 14 || argc == 15) return LaunchForm::Values;
  if (argc == 2) return LaunchForm::BlockName;
  return LaunchForm::Invalid;
}

void CopyField(char* field, size_t width, const char* src) {
  std::strncpy(field, src, width - 1);
  field[width - 1] = '\0';
}

bool ParseLaunchValues(int argc, const char* const* argv, TableLaunchInfo* info) {
  if (LaunchFormOf(argc) != LaunchForm::Values) return false;
  // Numbers as the lobby has always sent them: decimal, sign allowed, trailing text ignored.
  info->seat = ZeroBasedSeat(static_cast<int32_t>(std::atol(argv[1])));
  CopyField(info->userName, sizeof info->userName, argv[2]);
  CopyField(info->userText, sizeof info->userText, argv[3]);
  CopyField(info->roomName, sizeof info->roomName, argv[4]);
  info->tableId = static_cast<int16_t>(std::atol(argv[5]));
  CopyField(info->roomText, sizeof info->roomText, argv[6]);
  CopyField(info->roomIp, sizeof info->roomIp, argv[7]);
  info->roomPort = static_cast<uint16_t>(std::atol(argv[8]));
  CopyField(info->longText, sizeof info->longText, argv[9]);
  CopyField(info->chatServer, sizeof info->chatServer, argv[10]);
  info->chatPort = static_cast<int16_t>(std::atol(argv[11]));
  CopyField(info->extraText, sizeof info->extraText, argv[12]);
  info->extraNumber = static_cast<int32_t>(std::atol(argv[13]));
  info->launchFlag = argc == 15 ? static_cast<int32_t>(std::atol(argv[14])) : 0;
  TerminateTextFields(info);
  return true;
}

bool SeatIsValid(int32_t zeroBasedSeat) { return zeroBasedSeat >= 0 && zeroBasedSeat <= 7; }

void TakeLaunchBlock(const void* block, TableLaunchInfo* info) {
  std::memcpy(info, block, sizeof *info);
  info->seat = ZeroBasedSeat(info->seat);
  TerminateTextFields(info);
}

void TerminateTextFields(TableLaunchInfo* info) {
  for (char* last : {&info->userName[sizeof info->userName - 1], &info->userText[sizeof info->userText - 1],
                     &info->roomName[sizeof info->roomName - 1], &info->roomText[sizeof info->roomText - 1],
                     &info->roomIp[sizeof info->roomIp - 1], &info->longText[sizeof info->longText - 1],
                     &info->chatServer[sizeof info->chatServer - 1], &info->extraText[sizeof info->extraText - 1]})
    *last = '\0';
}
