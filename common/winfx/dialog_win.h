// Dialogs from templates of the application's resource module, modal or modeless,
// dispatching through the same per-message handlers as any window.
#pragma once

#include "wnd_win.h"

namespace winfx {

class Dialog : public Wnd {
 public:
  explicit Dialog(UINT templateId) : templateId_(templateId) {}

  INT_PTR DoModal(HWND parent);
  bool CreateModeless(HWND parent);
  void EndDialog(INT_PTR result);

 protected:
  // WM_INITDIALOG; return TRUE to let the system set the focus.
  virtual BOOL OnInitDialog() { return TRUE; }
  LRESULT DefaultProc(UINT message, WPARAM wp, LPARAM lp) override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);

  UINT templateId_;
  bool modal_ = false;
};

}  // namespace winfx
