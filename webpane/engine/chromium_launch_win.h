// Starts Chromium through the sub-process launcher and finds its DevTools endpoint.
#pragma once

#include <string>
#include <vector>

struct ChromiumEndpoint {
  std::wstring profile_dir;  // Windows path of the fresh user-data folder
  int port = 0;
  std::string browser_path;  // "/devtools/browser/<id>"
};

// Runs launcher with the host's identity, a fresh profile folder and Chromium's arguments,
// then waits for Chromium to publish its port. False (logged) on failure.
bool LaunchChromium(const std::wstring& launcher, const std::vector<std::string>& engine_switches,
                    const std::wstring& cache_dir, ChromiumEndpoint* endpoint);

// Asks the launcher's watchdog to end Chromium and clean its profile folder.
void RequestChromiumStop(const std::wstring& profile_dir);

// The path Chromium (a Linux program under Wine) should see for a Windows path; the path
// itself when not running under Wine.
std::string HostPathForChromium(const std::wstring& windows_path);
