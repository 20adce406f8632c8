// CQVSocket: showing a message. The shell installs handlers; without them the skinned message
// box shows the same text (parameter 0: no countdown).
#include "app_win.h"
#include "msg_box_win.h"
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
  if (text.empty()) text = "#" + std::to_string(stringId);
  return skin::ShowMessageBox(text, style, 0);
}

int CQVSocket::ShowTextBox(const char* text, UINT style) {
  CancelModeToChildren();
  if (textHandler_) return textHandler_(text, style, -1);
  return skin::ShowMessageBox(text ? text : "", style, 0);
}
