#include "engine_loop_win.h"

#include <algorithm>

namespace {

constexpr UINT kRunTasks = WM_APP + 1;
const char kDispatchClass[] = "WebpaneEngineDispatch";

}  // namespace

bool WindowsEngineLoop::Begin() {
  if (!winfx::Wnd::RegisterWindowClass(kDispatchClass, 0)) return false;
  dispatch_.On(kRunTasks, [this](WPARAM, LPARAM) -> LRESULT {
    if (run_tasks_) (*run_tasks_)();
    return 0;
  });
  if (!dispatch_.Create(0, kDispatchClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE)) return false;
  hwnd_ = dispatch_.Handle();
  return true;
}

void WindowsEngineLoop::Run(const std::function<void()>& run_tasks) {
  run_tasks_ = &run_tasks;
  run_tasks();  // anything posted before the window could hear of it
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  run_tasks_ = nullptr;
}

void WindowsEngineLoop::Wake() {
  if (HWND hwnd = hwnd_.load()) PostMessageW(hwnd, kRunTasks, 0, 0);
}

void WindowsEngineLoop::End() {
  hwnd_ = nullptr;
  dispatch_.DestroyWindow();
}

bool WindowsEngineLoop::Wait(const std::function<bool()>& done, unsigned ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(10, ms - elapsed), QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}
