// The notice window's browser child (control 101): a plain child window holding one browser
// pane of Webpane.dll, the program's pane library. The library navigates only its first
// browser (the game page), so every address here gets a pane of its own: navigating closes
// the pane shown and asks the engine for a new one at the address.
#pragma once

#include <windows.h>

#include <string>

#include "wnd_win.h"

class CWebTipBrowser : public winfx::Wnd {
 public:
  static constexpr int kId = 101;

  // A visible child of parent at rc (parent's client coordinates).
  bool Create(HWND parent, const RECT& rc);
  // Shows the address (ANSI, handed to the pane as UTF-8). False, logged, when the engine
  // did not take the request.
  bool Navigate(const std::string& address);
  // Closes the pane shown, if any (the engine's window goes on the engine's thread).
  void ClosePane();

 private:
  void InstallHandlers();
};
