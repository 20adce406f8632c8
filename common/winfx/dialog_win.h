// Dialogs from templates of the application's resource module, modal or modeless,
// dispatching through the same per-message handlers as any window.
#pragma once

#include "wnd_win.h"

namespace winfx {

class Dialog : public Wnd {
 public:
  explicit Dialog(UINT templateId) : templateId_(templateId) {}

  // The template's dialog run modally: the result given to EndDialog, or -1 when the
  // dialog could not be created (nothing was shown).
  INT_PTR DoModal(HWND parent);
  bool CreateModeless(HWND parent);
  void EndDialog(INT_PTR result);
  bool IsModal() const { return modal_; }

 protected:
  // First step of WM_INITDIALOG, before anything is shown: false fails the creation.
  virtual bool OnCreate() { return true; }
  // WM_INITDIALOG; return TRUE to let the system set the focus.
  virtual BOOL OnInitDialog() { return TRUE; }
  LRESULT DefaultProc(UINT message, WPARAM wp, LPARAM lp) override;
  // The answer a window without a handler gives (for handlers that decline).
  LRESULT DefaultWindowAnswer(UINT message, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd_, message, wp, lp); }

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);

  UINT templateId_;
  bool modal_ = false;
  bool created_ = false;
};

}  // namespace winfx
