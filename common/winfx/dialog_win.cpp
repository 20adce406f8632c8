#include "dialog_win.h"

#include "app_win.h"

namespace winfx {

INT_PTR Dialog::DoModal(HWND parent) {
  modal_ = true;
  const INT_PTR result = DialogBoxParamA(App::Get()->ResourceHandle(), MAKEINTRESOURCEA(templateId_), parent,
                                         &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
  modal_ = false;
  return created_ ? result : -1;
}

bool Dialog::CreateModeless(HWND parent) {
  modal_ = false;
  HWND hwnd = CreateDialogParamA(App::Get()->ResourceHandle(), MAKEINTRESOURCEA(templateId_), parent,
                                 &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
  return hwnd != nullptr && created_;
}

void Dialog::EndDialog(INT_PTR result) {
  if (modal_) {
    ::EndDialog(hwnd_, result);
  } else {
    DestroyWindow();
  }
}

LRESULT Dialog::DefaultProc(UINT message, WPARAM wp, LPARAM lp) {
  // The dialog manager's own handling: OK and Cancel end the dialog.
  if (message == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

namespace {
// Messages whose answer is the dialog procedure's own return value; every other handled
// message answers through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_COMPAREITEM:
    case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_QUERYDRAGICON: case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}
}  // namespace

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<Dialog*>(lp);
    self->BindHandle(hwnd);  // the remaining messages reach the handlers
    self->created_ = self->OnCreate();
    if (!self->created_) {
      if (self->modal_) ::EndDialog(hwnd, -1);
      else ::DestroyWindow(hwnd);
      return FALSE;
    }
    return self->OnInitDialog();
  }
  auto* self = static_cast<Dialog*>(Wnd::FromHandle(hwnd));
  if (!self) return FALSE;
  const bool handled = self->HasHandler(message);
  const LRESULT result = self->Dispatch(message, wp, lp);
  if (message == WM_NCDESTROY) self->UnbindHandle();
  if (!handled || AnswersDirectly(message)) return static_cast<INT_PTR>(result);
  SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace winfx
