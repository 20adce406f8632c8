#include "dialog_win.h"

#include "app_win.h"

namespace winfx {

INT_PTR Dialog::DoModal(HWND parent) {
  modal_ = true;
  return DialogBoxParamA(App::Get()->ResourceHandle(), MAKEINTRESOURCEA(templateId_), parent, &Dialog::DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

bool Dialog::CreateModeless(HWND parent) {
  modal_ = false;
  return CreateDialogParamA(App::Get()->ResourceHandle(), MAKEINTRESOURCEA(templateId_), parent, &Dialog::DialogProc,
                            reinterpret_cast<LPARAM>(this)) != nullptr;
}

void Dialog::EndDialog(INT_PTR result) {
  if (modal_) {
    ::EndDialog(hwnd_, result);
  } else {
    DestroyWindow();
  }
}

LRESULT Dialog::DefaultProc(UINT message, WPARAM wp, LPARAM) {
  // The dialog manager's own handling: OK and Cancel end the dialog.
  if (message == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    EndDialog(LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<Dialog*>(lp);
    self->BindHandle(hwnd);  // the remaining messages reach the handlers
    return self->OnInitDialog();
  }
  auto* self = static_cast<Dialog*>(Wnd::FromHandle(hwnd));
  if (!self) return FALSE;
  INT_PTR result = static_cast<INT_PTR>(self->Dispatch(message, wp, lp));
  if (message == WM_NCDESTROY) self->UnbindHandle();
  return result;
}

}  // namespace winfx
