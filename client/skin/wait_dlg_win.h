// The wait box: a text, the skin's icon and a Cancel button; the title's close button
// cancels too.
#pragma once

#include <string>

#include "cool_button_win.h"
#include "link_static_win.h"
#include "skin_dlg_win.h"

namespace skin {

constexpr UINT kWaitTemplate = 29734;
constexpr int kWaitCancel = 29804, kWaitText = 29805, kWaitIcon = 29806;

class CQVWaitDlg : public CQVSkinDlg {
 public:
  // `skinName` "" takes "Wait".
  CQVWaitDlg(const std::string& text, int option, HWND parent, const std::string& skinName = "");
  ~CQVWaitDlg() override;

  INT_PTR DoModal() { return Dialog::DoModal(parent_); }
  bool Create() { return CreateModeless(parent_); }
  bool Cancelled() const { return cancelled_; }
  int Option() const { return option_; }
  HICON Icon() const { return icon_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code) override;
  void PaintContent(HDC dc) override;

 private:
  void OnCancel();

  std::string text_;
  int option_;
  HWND parent_;
  bool cancelled_ = false;
  HICON icon_ = nullptr;
  bool iconFromSkin_ = false;
  RECT iconRect_ = {};
  CCoolButton cancel_;
  CQVLinkStatic textControl_;
};

}  // namespace skin
