#include "about_dlg_win.h"

#include "app_win.h"

namespace skin {

namespace {
// printf-style "%s" filling without handing our texts to printf as formats.
std::string Fill(std::string format, std::initializer_list<std::string> values) {
  size_t from = 0;
  for (const std::string& v : values) {
    const size_t at = format.find("%s", from);
    if (at == std::string::npos) break;
    format.replace(at, 2, v);
    from = at + v.size();
  }
  return format;
}
}  // namespace

CQVAboutDlg::CQVAboutDlg(const AboutTexts& texts, HICON appIcon)
    : CQVSkinDlg(kAboutTemplate, "About"), texts_(texts), appIcon_(appIcon) {}

BOOL CQVAboutDlg::OnInitDialog() {
  ok_.SubclassDlgItem(hwnd_, IDOK, Keys(), "IDOK");
  if (od::ODCtrl::Started()) {
    field1_.SubclassDlgItem(hwnd_, kAboutText1);
    field2_.SubclassDlgItem(hwnd_, kAboutText2);
  } else {
    text1_.SubclassDlgItem(hwnd_, kAboutText1);
    text2_.SubclassDlgItem(hwnd_, kAboutText2);
  }
  HICON icon = appIcon_ ? appIcon_ : LoadIcon(winfx::App::Get()->Instance(), MAKEINTRESOURCE(122));
  if (!icon) icon = LoadIcon(winfx::App::Get()->ResourceHandle(), MAKEINTRESOURCE(122));
  if (!icon) icon = LoadIcon(nullptr, IDI_APPLICATION);
  SendDlgItemMessageA(hwnd_, kAboutIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);

  SetDlgItemTextA(hwnd_, kAboutText1,
                  Fill("%s\n%s %s Build%s", {texts_.description, texts_.productName, texts_.version,
                                             texts_.specialBuild}).c_str());
  SetDlgItemTextA(hwnd_, kAboutText2, Fill("%s\n%s", {texts_.companyName, texts_.legalNotice}).c_str());
  SetWindowTextA(hwnd_, Fill(winfx::App::Get()->LoadText(kAboutTitleString), {texts_.productName}).c_str());

  const int b = BorderWidth(), c = CaptionHeight();
  const int width = 2 * b + 332, height = b + c + 85;
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  // Laid out in pixels on the skinned client area: icon, two texts, OK at the bottom right.
  RECT ok;
  GetWindowRect(GetDlgItem(hwnd_, IDOK), &ok);
  const int okWidth = ok.right - ok.left, okHeight = ok.bottom - ok.top;
  const int okLeft = width - b - 10 - okWidth, okTop = height - b - 8 - okHeight;
  auto place = [this](int id, int x, int y, int w, int h) {
    SetWindowPos(GetDlgItem(hwnd_, id), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(kAboutIcon, b + 14, c + 14, 32, 32);
  place(kAboutText1, b + 58, c + 8, width - b - 8 - (b + 58), 36);
  place(kAboutText2, b + 58, c + 46, okLeft - 8 - (b + 58), 36);
  place(IDOK, okLeft, okTop, okWidth, okHeight);
  CenterWindow();
  return TRUE;
}

}  // namespace skin
