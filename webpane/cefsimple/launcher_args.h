// What the pane tells its sub-process launcher, and the watchdog that ties Chromium's life
// to the host's.
#pragma once

#include <string>
#include <vector>

struct LauncherArgs {
  unsigned long host_pid = 0;       // Windows process id of the host
  unsigned long host_unix_pid = 0;  // its Linux process id under Wine, 0 when unknown
  std::string profile_dir;          // Windows path of the fresh profile folder
  std::vector<std::string> chromium_args;
};

// argv without the program name: "--host-pid=N" "--host-unix-pid=N" "--profile=P" "--" then
// Chromium's arguments. False (with *error) when a required value is missing or malformed.
bool ParseLauncherArgs(const std::vector<std::string>& argv, LauncherArgs* out,
                       std::string* error);

// /bin/sh script run as: sh -c <script> sh <host unix pid> <profile> <chromium> <args...>.
// Makes the profile folder private, creates the DevTools FIFOs <profile>/devtools/in and
// <profile>/devtools/out in a folder only the user may enter, starts Chromium with descriptor 4
// writing to "out" and descriptor 3 reading "in" (opened in that order: the host opens "out"
// for reading first), writes <profile>/devtools/ready once both are open, records Chromium's
// pid in <profile>/chromium.pid and ends it when the host process is gone or
// <profile>/webpane.stop appears; then removes the profile folder with the FIFOs.
extern const char kWatchdogScript[];

// Names inside the profile folder that host, launcher and script agree on.
extern const char kDevToolsFolder[];  // "devtools"
extern const char kDevToolsIn[];      // "in": commands to Chromium (its descriptor 3)
extern const char kDevToolsOut[];     // "out": replies and events from Chromium (descriptor 4)
extern const char kDevToolsReady[];   // "ready": both descriptors are open
