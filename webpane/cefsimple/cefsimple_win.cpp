// The engine's sub-process launcher: finds Chromium, starts it for the pane and keeps it tied
// to the host process. Chromium is a Linux program that Wine gives no process handle for, so a
// small shell watchdog starts it with its DevTools pipe and ends it when the host's Linux
// process is gone.
#include <windows.h>

#include <string>
#include <vector>

#include "chromium_args.h"
#include "handles_win.h"
#include "launcher_args.h"
#include "log_file.h"
#include "wine_host_win.h"

CLogFile g_logFile("cefsimple.log");

namespace {

bool FileExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring EnvW(const wchar_t* name) {
  wchar_t buf[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
  return n && n < MAX_PATH ? std::wstring(buf) : std::wstring();
}

// The Linux path of Chromium.
std::string FindChromium() {
  const std::wstring configured = EnvW(L"WEBPANE_CHROMIUM");
  if (!configured.empty()) return WideToUtf8(configured);
  for (const char* p : {"/usr/lib/chromium/chromium", "/usr/bin/chromium"}) {
    const std::wstring dos = DosPathOf(p);
    if (!dos.empty() && FileExists(dos)) return p;
  }
  return std::string();
}

bool StartProcess(const std::wstring& application, std::vector<std::string> args, DWORD flags,
                  PROCESS_INFORMATION* pi) {
  std::wstring line = Utf8ToWide(JoinWindowsCommandLine(args));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  return CreateProcessW(application.empty() ? nullptr : application.c_str(), &line[0], nullptr,
                        nullptr, FALSE, flags, nullptr, nullptr, &si, pi) != 0;
}

// Creates <profile>\webpane.stop once the host is gone, which ends the shell watchdog's
// Chromium; returns when Chromium has ended on its own (the watchdog removed the folder).
int WatchHost(const LauncherArgs& a) {
  winfx::UniqueHandle host(OpenProcess(SYNCHRONIZE, FALSE, a.host_pid));
  if (!host) {
    TLOG("host process %lu not found (%lu)", a.host_pid, GetLastError());
    return 3;
  }
  const std::wstring profile = Utf8ToWide(a.profile_dir);
  while (WaitForSingleObject(host.get(), 200) == WAIT_TIMEOUT) {
    if (GetFileAttributesW(profile.c_str()) == INVALID_FILE_ATTRIBUTES) break;
  }
  winfx::UniqueHandle stop(CreateFileW((profile + L"\\webpane.stop").c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_ALWAYS, 0, nullptr));
  return 0;
}

int RunUnderWine(const LauncherArgs& a, const std::string& chromium) {
  // The shell watchdog follows the host's Linux process; without its id it follows this
  // launcher's, which then stays to watch the host from the Windows side.
  const bool watch_here = a.host_unix_pid == 0;
  unsigned long follow = a.host_unix_pid;
  if (watch_here) {
    follow = UnixProcessId();
    if (!follow) {
      TLOG("no Linux process id to tie Chromium to");
      return 3;
    }
  }
  std::vector<std::string> args = {"/bin/sh", "-c", kWatchdogScript, "sh",
                                   std::to_string(follow), UnixPathOf(Utf8ToWide(a.profile_dir)),
                                   chromium};
  args.insert(args.end(), a.chromium_args.begin(), a.chromium_args.end());
  PROCESS_INFORMATION pi = {};
  if (!StartProcess(DosPathOf("/bin/sh"), args, 0, &pi)) {
    TLOG("starting the Chromium watchdog failed (%lu)", GetLastError());
    return 4;
  }
  // Wine starts Linux programs without giving their handles back.
  winfx::UniqueHandle process(pi.hProcess), thread(pi.hThread);
  return watch_here ? WatchHost(a) : 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The host joined the arguments with the rules SplitWindowsCommandLine reverses; not
  // CommandLineToArgvW, whose library would bring the whole window system into this process
  // and make each start of the pane wait for it.
  std::vector<std::string> argv = SplitWindowsCommandLine(WideToUtf8(GetCommandLineW()));
  if (!argv.empty()) argv.erase(argv.begin());

  LauncherArgs args;
  std::string error;
  if (!ParseLauncherArgs(argv, &args, &error)) {
    TLOG("launcher: %s", error.c_str());
    return 2;
  }
  if (!UnderWine()) {
    // The DevTools pipe is a pair of FIFOs that the Linux shell ties to Chromium.
    TLOG("launcher: the DevTools pipe needs Wine; not started");
    return 6;
  }
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    TLOG("launcher: no Chromium found");
    return 5;
  }
  return RunUnderWine(args, chromium);
}
