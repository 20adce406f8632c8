// CQVSocket: showing a message. The shell installs handlers; without them the skinned message
// box shows the same text (parameter 0: no countdown).
#include "app_win.h"
#include "log_file.h"
#include "msg_box_win.h"
#include "question_box_win.h"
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

int CQVSocket::ShowStringBox(UINT stringId, UINT style, int param) {
  CancelModeToChildren();
  if (stringHandler_) return stringHandler_(stringId, style, param);
  winfx::App* app = winfx::App::Get();
  std::string text = app ? app->LoadText(stringId) : std::string();
  if (text.empty()) text = "#" + std::to_string(stringId);
  return skin::ShowMessageBox(text, style, param > 0 ? param : 0);
}

int CQVSocket::ShowTextBox(const char* text, UINT style, int param) {
  CancelModeToChildren();
  if (textHandler_) return textHandler_(text, style, param);
  return skin::ShowMessageBox(text ? text : "", style, param > 0 ? param : 0);
}

int CQVSocket::AskQuestion(const char* text, UINT style, int param, std::string* input) {
  CancelModeToChildren();
  if (questionHandler_) return questionHandler_(text, style, param, input);
  return skin::AskQuestion(text ? text : "", style, param > 0 ? param : 0, input);
}
