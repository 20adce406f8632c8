#include "question_box_win.h"

#include <vector>

#include "app_win.h"
#include "log_file.h"

namespace skin {

BOOL CQVQuestionBox::OnInitDialog() {
  CQVMsgBox::OnInitDialog();
  // One line between the text and the buttons: everything under the text moves down.
  const BoxGeometry& g = Geometry();
  const int lineHeight = g.buttons[0].Height() > 0 ? g.buttons[0].Height() : 20;
  const int grow = lineHeight + 8;
  const int top = g.buttons[0].top;
  for (int id : {kMsgBoxButton1, kMsgBoxButton1 + 1, kMsgBoxButton1 + 2, static_cast<int>(kCountdownLabel)}) {
    HWND child = GetDlgItem(hwnd_, id);
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(child, nullptr, r.left, r.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT window;
  GetWindowRect(hwnd_, &window);
  SetWindowPos(hwnd_, nullptr, window.left, window.top - grow / 2, window.right - window.left,
               window.bottom - window.top + grow, SWP_NOZORDER | SWP_NOACTIVATE);
  const int left = g.text.left;
  const int width = g.windowWidth - 2 * left;
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, left,
                              top, width > 40 ? width : 40, lineHeight, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kQuestionInput)), nullptr, nullptr);
  if (!edit) {
    TLOG("question box: the input line could not be created, error %lu", GetLastError());
    return FALSE;
  }
  SendMessageA(edit, WM_SETFONT, SendMessageA(hwnd_, WM_GETFONT, 0, 0), TRUE);
  SendMessageA(edit, EM_LIMITTEXT, 1023, 0);
  SetFocus(edit);
  return FALSE;
}

bool CQVQuestionBox::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(kQuestionInput)) {
    if (code == EN_CHANGE) {
      HWND edit = GetDlgItem(hwnd_, kQuestionInput);
      std::vector<char> text(GetWindowTextLengthA(edit) + 1, '\0');
      GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
      entered_ = text.data();
    }
    return true;
  }
  return CQVMsgBox::OnCommand(id, code);
}

int AskQuestion(const std::string& text, UINT type, int countdownSeconds, std::string* input) {
  if (!input) return ShowMessageBox(text, type, countdownSeconds);
  input->clear();
  winfx::App* app = winfx::App::Get();
  CQVQuestionBox box(text, type, countdownSeconds);
  const INT_PTR result = box.DoModal(app ? app->MainWindow() : nullptr);
  if (result <= 0) {
    TLOG("skinned question box could not be shown; asked without an input line");
    return ShowMessageBox(text, type, countdownSeconds);
  }
  *input = box.Entered();
  return static_cast<int>(result);
}

}  // namespace skin
