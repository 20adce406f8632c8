// Starts Chromium through the sub-process launcher and connects to its DevTools pipe.
#pragma once

#include <string>
#include <vector>

#include "handles_win.h"

struct ChromiumEndpoint {
  std::wstring profile_dir;           // Windows path of the fresh user-data folder
  winfx::UniqueHandle to_chromium;    // commands (Chromium's descriptor 3), overlapped
  winfx::UniqueHandle from_chromium;  // replies and events (descriptor 4), overlapped
};

// Runs launcher with the host's identity, a fresh profile folder and Chromium's arguments,
// then opens the DevTools FIFOs the launcher's script creates in the profile folder once the
// script has tied them to Chromium. False (logged) on failure; nothing is left running then.
bool LaunchChromium(const std::wstring& launcher, const std::vector<std::string>& engine_switches,
                    const std::wstring& cache_dir, ChromiumEndpoint* endpoint);

// Asks the launcher's watchdog to end Chromium and clean its profile folder.
void RequestChromiumStop(const std::wstring& profile_dir);

// The path Chromium (a Linux program under Wine) should see for a Windows path; the path
// itself when not running under Wine.
std::string HostPathForChromium(const std::wstring& windows_path);
