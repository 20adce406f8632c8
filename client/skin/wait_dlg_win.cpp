#include "wait_dlg_win.h"

#include "skin_config_win.h"

namespace skin {

CQVWaitDlg::CQVWaitDlg(const std::string& text, int option, HWND parent, const std::string& skinName)
    : CQVSkinDlg(kWaitTemplate, skinName.empty() ? "Wait" : skinName), text_(text), option_(option), parent_(parent) {}

CQVWaitDlg::~CQVWaitDlg() {
  if (icon_ && iconFromSkin_) DestroyIcon(icon_);
}

BOOL CQVWaitDlg::OnInitDialog() {
  cancel_.SubclassDlgItem(hwnd_, kWaitCancel, Keys(), "IDCANCEL");
  textControl_.SubclassDlgItem(hwnd_, kWaitText);
  SetDlgItemTextA(hwnd_, kWaitText, text_.c_str());
  const std::string file = Keys().OwnString("Icon", "iconwait.ico");
  if (!file.empty()) icon_ = LoadSkinIcon(SkinImagePath(file));
  iconFromSkin_ = icon_ != nullptr;
  if (!icon_) icon_ = LoadIcon(nullptr, IDI_INFORMATION);
  HWND iconControl = GetDlgItem(hwnd_, kWaitIcon);
  GetWindowRect(iconControl, &iconRect_);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&iconRect_), 2);
  ShowWindow(iconControl, SW_HIDE);  // drawn by the box, 32 x 32
  CenterWindow();
  return TRUE;
}

void CQVWaitDlg::OnCancel() {
  cancelled_ = true;
  EndDialog(IDCANCEL);
}

bool CQVWaitDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(kWaitCancel) || id == IDCANCEL || id == kCmdTitleClose) {
    OnCancel();
    return true;
  }
  return CQVSkinDlg::OnCommand(id, code);
}

void CQVWaitDlg::PaintContent(HDC dc) {
  if (icon_) DrawIconEx(dc, iconRect_.left, iconRect_.top, icon_, 32, 32, 0, nullptr, DI_NORMAL);
}

}  // namespace skin
