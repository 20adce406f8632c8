#include "chromium_launch_win.h"

#include <windows.h>

#include <cstdio>

#include "chromium_args.h"
#include "log_file.h"
#include "wine_host_win.h"

namespace {

constexpr DWORD kStartTimeoutMs = 20000;

bool ReadSmallFile(const std::wstring& path, std::string* out) {
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return false;
  char buf[512];
  const size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  out->assign(buf, n);
  return true;
}

struct HandleCloser {
  HANDLE h;
  ~HandleCloser() {
    if (h) CloseHandle(h);
  }
};

}  // namespace

std::string HostPathForChromium(const std::wstring& windows_path) {
  const std::string unix_path = UnixPathOf(windows_path);
  return unix_path.empty() ? WideToUtf8(windows_path) : unix_path;
}

bool LaunchChromium(const std::wstring& launcher, const std::vector<std::string>& engine_switches,
                    const std::wstring& cache_dir, ChromiumEndpoint* endpoint) {
  wchar_t temp[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, temp)) {
    TLOG("no temporary folder for the browser profile (%lu)", GetLastError());
    return false;
  }
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  wchar_t profile[MAX_PATH];
  std::swprintf(profile, MAX_PATH, L"%lswebpane-%lu-%llx", temp, GetCurrentProcessId(),
                static_cast<unsigned long long>(now.QuadPart));
  if (!CreateDirectoryW(profile, nullptr)) {
    TLOG("cannot create the browser profile folder (%lu)", GetLastError());
    return false;
  }
  if (!cache_dir.empty()) {
    // Create the cache folder chain; Chromium creates only the last level itself.
    std::wstring partial;
    for (size_t i = 0; i < cache_dir.size(); ++i) {
      if (cache_dir[i] == L'\\' && i > 2) CreateDirectoryW(cache_dir.substr(0, i).c_str(), nullptr);
    }
    CreateDirectoryW(cache_dir.c_str(), nullptr);
  }
  const std::vector<std::string> chromium_args = ChromiumArguments(
      engine_switches, HostPathForChromium(profile),
      cache_dir.empty() ? std::string() : HostPathForChromium(cache_dir));

  std::vector<std::string> args = {WideToUtf8(launcher),
                                    "--host-pid=" + std::to_string(GetCurrentProcessId()),
                                    "--host-unix-pid=" + std::to_string(UnixProcessId()),
                                    "--profile=" + WideToUtf8(profile), "--"};
  args.insert(args.end(), chromium_args.begin(), chromium_args.end());
  std::wstring line = Utf8ToWide(JoinWindowsCommandLine(args));

  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(launcher.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &si, &pi)) {
    TLOG("cannot start %s (%lu)", WideToUtf8(launcher).c_str(), GetLastError());
    RemoveDirectoryW(profile);
    return false;
  }
  HandleCloser process{pi.hProcess}, thread{pi.hThread};

  const std::wstring port_file = std::wstring(profile) + L"\\DevToolsActivePort";
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kStartTimeoutMs) {
    std::string text;
    if (ReadSmallFile(port_file, &text) &&
        ParseDevToolsActivePort(text, &endpoint->port, &endpoint->browser_path)) {
      endpoint->profile_dir = profile;
      return true;
    }
    DWORD code = STILL_ACTIVE;
    if (GetExitCodeProcess(pi.hProcess, &code) && code != STILL_ACTIVE && code != 0) {
      TLOG("the browser launcher ended with code %lu", code);
      RequestChromiumStop(profile);
      return false;
    }
    Sleep(15);
  }
  TLOG("Chromium did not publish its DevTools port within %lu ms", kStartTimeoutMs);
  RequestChromiumStop(profile);
  return false;
}

void RequestChromiumStop(const std::wstring& profile_dir) {
  const std::wstring stop = profile_dir + L"\\webpane.stop";
  HANDLE f = CreateFileW(stop.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}
