// A window with one web pane showing the address given: for trying pages by hand and for the
// pane's end-to-end tests.
//   webhost.exe <address> [--seconds=N] [--abrupt] [--size=WxH] [--temp=DIR] [--quiet]
// Prints the pane's window text whenever it changes ("title: ..." in UTF-8); with --quiet it
// does not look (no timer of its own: the host sleeps until a message comes, as hosts do).
// After N seconds it shuts the pane down and exits, or with --abrupt terminates itself the way
// the table client leaves (no teardown at all). --temp puts the browser's profile folder under
// DIR.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "webpane/Webpane.h"

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kEndTimer = 2;

CWebpane g_pane;
bool g_abrupt = false;
std::wstring g_last_title;

void PrintTitle(HWND pane) {
  wchar_t text[512] = L"";
  GetWindowTextW(pane, text, 512);
  if (g_last_title == text) return;
  g_last_title = text;
  char utf8[2048];
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("title: %s\n", utf8);
  std::fflush(stdout);
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE: {
      RECT r = {0, 0, LOWORD(lp), HIWORD(lp)};
      g_pane.MoveWindow(r);
      return 0;
    }
    case WM_TIMER:
      if (wp == kPollTimer) {
        if (HWND pane = FindWindowExW(hwnd, nullptr, L"WebpaneBrowserWindow", nullptr)) PrintTitle(pane);
      } else if (wp == kEndTimer) {
        if (g_abrupt) TerminateProcess(GetCurrentProcess(), 0);
        DestroyWindow(hwnd);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  const char* url = "about:blank";
  int seconds = 0, width = 800, height = 600;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
      seconds = std::atoi(argv[i] + 10);
    } else if (std::strcmp(argv[i], "--abrupt") == 0) {
      g_abrupt = true;
    } else if (std::strcmp(argv[i], "--quiet") == 0) {
      quiet = true;
    } else if (std::strncmp(argv[i], "--temp=", 7) == 0) {
      SetEnvironmentVariableA("TMP", argv[i] + 7);
      SetEnvironmentVariableA("TEMP", argv[i] + 7);
    } else if (std::strncmp(argv[i], "--size=", 7) == 0) {
      std::sscanf(argv[i] + 7, "%dx%d", &width, &height);
    } else {
      url = argv[i];
    }
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HostProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"WebhostWindow";
  RegisterClassExW(&wc);
  RECT frame = {0, 0, width, height};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"webhost", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              0, 0, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                              nullptr, instance, nullptr);
  if (!g_pane.Initialize(instance)) {
    std::fprintf(stderr, "webhost: the pane's engine did not start\n");
    return 1;
  }
  RECT client = {0, 0, width, height};
  if (!g_pane.CreateBrowser(hwnd, client, url)) {
    std::fprintf(stderr, "webhost: CreateBrowser refused\n");
    g_pane.Shutdown();
    return 1;
  }
  g_pane.LoadURL(url);
  ShowWindow(hwnd, SW_SHOW);
  if (!quiet) SetTimer(hwnd, kPollTimer, 100, nullptr);
  if (seconds > 0) SetTimer(hwnd, kEndTimer, seconds * 1000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  g_pane.Shutdown();
  return 0;
}
