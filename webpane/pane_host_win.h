// The window system side of the client handler.
#pragma once

#include "pane_host.h"

class WindowsPaneHost : public PaneHost {
 public:
  void SetWindowTitle(cef_window_handle_t window, const CefString& title) override;
  void PostClose(cef_window_handle_t window) override;
  void OpenInSystem(const CefString& url) override;
};
