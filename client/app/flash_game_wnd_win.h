// The game window: a child of the main frame that owns the program's one browser pane
// and opens the game page in it, its address filled for this seat.
#pragma once

#include <windows.h>

#include <string>

#include "wnd_win.h"

class CMainFrame;

class CFlashGameWnd : public winfx::Wnd {
 public:
  // The frame's form: initialises the pane (three tries).
  explicit CFlashGameWnd(CMainFrame* ownerFrame);
  // The dynamic form: the page template from resource string 13266.
  CFlashGameWnd();
  ~CFlashGameWnd() override;

  // A hidden child of parent named "FLASH" with an empty rectangle.
  bool Create(HWND parent, const RECT& rect, int id);
  // Builds the address, creates the pane, loads the page, positions and shows the window.
  void OpenGamePage(RECT rcWindow, RECT rcBrowser, const char* pageTemplate);
  // rc in this window's client coordinates.
  void ResizePane(RECT rc);

  const std::string& PageAddress() const { return pageAddress_; }

 private:
  void InitPane(int line);
  void InstallHandlers();

  CMainFrame* ownerFrame_ = nullptr;
  std::string pageAddress_;
  RECT rcBrowserCopy_ = {};
};
