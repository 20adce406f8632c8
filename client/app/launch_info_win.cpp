#include <windows.h>

#include <cstdlib>

#include "handles_win.h"
#include "launch_info.h"
#include "log_file.h"

namespace {
bool ReadLaunchInfo() {
  const int argc = __argc;
  const char* const* argv = __argv;
  switch (LaunchFormOf(argc)) {
    case LaunchForm::Values:
      return ParseLaunchValues(argc, argv, &g_launchInfo);
    case LaunchForm::BlockName: {
      winfx::UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, argv[1]));
      if (!mapping) return false;
      winfx::UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(TableLaunchInfo)));
      if (!view) return false;
      TakeLaunchBlock(view.get(), &g_launchInfo);
      return true;
    }
    case LaunchForm::Invalid:
      break;
  }
  return false;
}
}  // namespace

// Reads the launch record from the command line: 13 or 14 values, or the name of a
// memory block holding the 496 bytes. A seat the client cannot take makes it bad data.
bool ParseLaunchInfo() {
  if (!ReadLaunchInfo()) return false;
  if (SeatIsValid(g_launchInfo.seat)) return true;
  TLOG("launch record: seat %d (handed over as %d) is not a seat of the table", g_launchInfo.seat,
       static_cast<int>(static_cast<uint32_t>(g_launchInfo.seat) + 1u));
  return false;
}
