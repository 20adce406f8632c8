#include "chromium_launch_win.h"

#include <windows.h>

#include <cstdio>

#include "launcher_args.h"

#include "chromium_args.h"
#include "log_file.h"
#include "wine_host_win.h"

namespace {

constexpr DWORD kStartTimeoutMs = 20000;

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

winfx::UniqueHandle OpenFifo(const std::wstring& path, DWORD access) {
  HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  return winfx::UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

// Polls until ready() holds, the launcher failed or the profile folder went away (the
// script removes it when it cannot set up the pipe). False (logged) if it never did.
template <class Ready>
bool WaitForLauncher(Ready ready, HANDLE launcher, const std::wstring& profile, DWORD start,
                     const char* what) {
  while (!ready()) {
    DWORD code = STILL_ACTIVE;
    if (GetExitCodeProcess(launcher, &code) && code != STILL_ACTIVE && code != 0) {
      TLOG("the browser launcher ended with code %lu", code);
      return false;
    }
    if (!Exists(profile)) {
      TLOG("the browser launcher gave up before %s", what);
      return false;
    }
    if (GetTickCount() - start >= kStartTimeoutMs) {
      TLOG("no %s within %lu ms", what, kStartTimeoutMs);
      return false;
    }
    Sleep(2);
  }
  return true;
}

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
  winfx::UniqueHandle process(pi.hProcess), thread(pi.hThread);

  // The script has Chromium's descriptor 4 wait for a reader of "out" and then descriptor 3
  // wait for a writer of "in": open them in that order (Wine sees no attributes of a FIFO: try
  // opening until it is there; "in" is made first), then wait for its word that both are tied
  // (only then does the end of "out" mean that Chromium has gone).
  const std::wstring pipe_dir = std::wstring(profile) + L"\\" + Utf8ToWide(kDevToolsFolder) + L"\\";
  const std::wstring in = pipe_dir + Utf8ToWide(kDevToolsIn), out = pipe_dir + Utf8ToWide(kDevToolsOut);
  const DWORD start = GetTickCount();
  winfx::UniqueHandle to, from;
  const bool ok =
      WaitForLauncher([&] { return static_cast<bool>(from = OpenFifo(out, GENERIC_READ)); },
                      process.get(), profile, start, "reader end of the DevTools pipe") &&
      WaitForLauncher([&] { return static_cast<bool>(to = OpenFifo(in, GENERIC_WRITE)); },
                      process.get(), profile, start, "writer end of the DevTools pipe") &&
      WaitForLauncher([&] { return Exists(pipe_dir + Utf8ToWide(kDevToolsReady)); }, process.get(),
                      profile, start, "Chromium tied to the DevTools pipe");
  if (!ok) {
    RequestChromiumStop(profile);
    return false;
  }
  endpoint->profile_dir = profile;
  endpoint->to_chromium = std::move(to);
  endpoint->from_chromium = std::move(from);
  return true;
}

void RequestChromiumStop(const std::wstring& profile_dir) {
  const std::wstring stop = profile_dir + L"\\webpane.stop";
  winfx::UniqueHandle f(CreateFileW(stop.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!f) TLOG("cannot ask the browser launcher to stop (%lu)", GetLastError());
}
