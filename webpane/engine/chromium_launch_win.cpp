#include "chromium_launch_win.h"

#include <windows.h>

#include <cstdio>

#include "chromium_args.h"
#include "log_file.h"

namespace {

constexpr DWORD kStartTimeoutMs = 20000;

std::string WideToUtf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(n - 1);
  return out;
}

std::wstring Utf8ToWide(const std::string& s) {
  if (s.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &out[0], n);
  out.resize(n - 1);
  return out;
}

// The Linux process id of this process under Wine, or 0. Files cannot tell it (/proc/self is
// opened by the wine server), so ask the kernel: a 32-bit Wine process is a Linux i386 process.
unsigned long UnixProcessId() {
  if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return 0;
#if defined(__i386__)
  long pid = 20;  // getpid
  __asm__ volatile("int $0x80" : "+a"(pid) : : "memory");
  return pid > 0 ? static_cast<unsigned long>(pid) : 0;
#else
  return 0;
#endif
}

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
  using UnixName = char*(CDECL*)(const WCHAR*);
  static const auto unix_name = reinterpret_cast<UnixName>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!unix_name) return WideToUtf8(windows_path);
  char* name = unix_name(windows_path.c_str());
  if (!name) return WideToUtf8(windows_path);
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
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
