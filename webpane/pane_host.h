// What the client handler asks of the window system. The handler holds one of these and can
// be detached from it (library unload, tests with a recording host).
#pragma once

#include "engine/cef_api.h"

class PaneHost {
 public:
  virtual ~PaneHost() = default;
  virtual void SetWindowTitle(cef_window_handle_t window, const CefString& title) = 0;
  // Posts WM_CLOSE (both parameters 0) to the window.
  virtual void PostClose(cef_window_handle_t window) = 0;
  // Opens a web address in the operating system's handler ("open", hidden).
  virtual void OpenInSystem(const CefString& url) = 0;
};
