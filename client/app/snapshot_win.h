// Snapshots of the main window: the picture goes to the clipboard and, as a JPEG written by
// "QVJPG.dll", into the snapshot folder of the settings.
#pragma once

#include <windows.h>

#include <string>

enum class SnapshotOutcome {
  Failed,     // no window, no picture, or no usable folder (logged)
  Written,    // the JPEG file is there
  NoEncoder,  // "QVJPG.dll" is missing: the picture went to the clipboard only
};

// The whole of `window` (frame included); *fileName is the picture's file name once one was
// formed. Quality 1..100.
SnapshotOutcome SnapshotWindow(HWND window, std::string* fileName, int quality);

// The snapshot of the program's main window. True also when the encoder is missing.
bool TakeSnapshot(std::string* fileName, int quality);

// Environment variable that fixes the snapshot clock ("YYYY-MM-DD HH:MM:SS.mmm"): tests use
// it to take two snapshots within one millisecond.
constexpr char kSnapshotTimeVariable[] = "TESS_SNAPSHOT_TIME";
