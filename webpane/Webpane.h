// Webpane.dll: one embedded Chromium browser pane for the table client.
// Call order: Initialize, CreateBrowser, LoadURL (same address), MoveWindow as the parent
// changes size, Shutdown last on the thread that called Initialize.
#pragma once

#include <windows.h>

#if defined(WEBPANE_BUILD)
#define WEBPANE_API __declspec(dllexport)
#else
#define WEBPANE_API __declspec(dllimport)
#endif

// Holds no state: every object acts on the library's one engine and one client handler.
class WEBPANE_API CWebpane {
 public:
  CWebpane();
  CWebpane& operator=(const CWebpane& other);

  // Starts the engine (Chromium, with its own user-interface thread). 1 on success, else 0;
  // may be called again after a failure.
  int Initialize(HINSTANCE hInstance);
  // Asks for a child window of parent at rect (parent's client coordinates) showing url
  // (UTF-8, null is empty). True if the engine took the request; the browser exists later.
  bool CreateBrowser(HWND parent, RECT rect, const char* url);
  // Remembers url for error retries and, once the browser exists, loads it.
  void LoadURL(const char* url);
  // Resizes the browser window to the rectangle's size, at (0, 0) of its parent.
  void MoveWindow(RECT rect);
  int CloseBrowser();
  void Shutdown();
  void Beep();
};

extern WEBPANE_API int nWebpane;
WEBPANE_API int fnWebpane(void);
