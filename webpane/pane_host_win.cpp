#include "pane_host_win.h"

#include <windows.h>
#include <shellapi.h>

#include "log_file.h"

void WindowsPaneHost::SetWindowTitle(cef_window_handle_t window, const CefString& title) {
  if (window) SetWindowTextW(window, title.ToWString().c_str());
}

void WindowsPaneHost::PostClose(cef_window_handle_t window) {
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
}

void WindowsPaneHost::OpenInSystem(const CefString& url) {
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", url.ToWString().c_str(), nullptr,
                                         nullptr, SW_HIDE);
  if (reinterpret_cast<INT_PTR>(result) <= 32)
    TLOG("opening %s outside the pane failed (%d)", url.ToString().c_str(),
         static_cast<int>(reinterpret_cast<INT_PTR>(result)));
}
