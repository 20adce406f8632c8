// CQVSocket: showing a message. The shell installs handlers (its skinned boxes); without them
// the system's box shows the same text.
#include "app_win.h"
#include "qv_socket_win.h"

namespace {
BOOL CALLBACK CancelModeOf(HWND child, LPARAM) {
  PostMessageA(child, WM_CANCELMODE, 0, 0);
  return TRUE;
}
}  // namespace

void CQVSocket::CancelModeToChildren() {
  // No menu or mouse capture may survive under the box.
  winfx::App* app = winfx::App::Get();
  HWND main = app ? app->MainWindow() : nullptr;
  if (!main) return;
  EnumChildWindows(main, &CancelModeOf, 0);
}

int CQVSocket::ShowStringBox(UINT stringId, UINT style) {
  CancelModeToChildren();
  if (stringHandler_) return stringHandler_(stringId, style, -1);
  winfx::App* app = winfx::App::Get();
  std::string text = app ? app->LoadText(stringId) : std::string();
  std::string title = app ? app->LoadText(100) : std::string();
  if (text.empty()) text = "#" + std::to_string(stringId);
  return MessageBoxA(app ? app->MainWindow() : nullptr, text.c_str(), title.c_str(), style);
}

int CQVSocket::ShowTextBox(const char* text, UINT style) {
  CancelModeToChildren();
  if (textHandler_) return textHandler_(text, style, -1);
  winfx::App* app = winfx::App::Get();
  std::string title = app ? app->LoadText(100) : std::string();
  return MessageBoxA(app ? app->MainWindow() : nullptr, text, title.c_str(), style);
}
