#include "msg_box_win.h"

#include <algorithm>

#include "app_win.h"
#include "log_file.h"
#include "skin_config_win.h"

namespace skin {

namespace {
constexpr UINT_PTR kCountdownTimer = 1;

// The countdown text with the seconds in place of its "%d".
std::string CountdownText(int seconds) {
  std::string text = winfx::App::Get()->LoadText(kCountdownLabel);
  const size_t at = text.find("%d");
  const std::string number = std::to_string(seconds);
  if (at == std::string::npos) return number;
  return text.replace(at, 2, number);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}
}  // namespace

CQVMsgBox::CQVMsgBox(bool extraLine, const std::string& text, UINT type, int countdownSeconds)
    : CQVSkinDlg(kMsgBoxTemplate, "MsgBox"),
      text_(text),
      type_(type & 0x7FFFFFFF),
      countdown_(std::max(0, countdownSeconds)),
      extraLine_(extraLine) {
  On(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
    if (id != kCountdownTimer) return 0;
    if (--secondsLeft_ <= 0) {
      KillTimer(hwnd_, kCountdownTimer);
      Finish(countdownResult_);
    } else {
      ShowLabel();
    }
    return 0;
  });
}

CQVMsgBox::CQVMsgBox(const std::string& text, UINT type, int countdownSeconds)
    : CQVMsgBox(false, text, type, countdownSeconds) {}

CQVMsgBox::CQVMsgBox(UINT textId, UINT type, int countdownSeconds)
    : CQVMsgBox(false, winfx::App::Get()->LoadText(textId), type, countdownSeconds) {}

CQVMsgBox::~CQVMsgBox() {
  if (icon_ && iconFromSkin_) DestroyIcon(icon_);
}

void CQVMsgBox::ChooseIcon() {
  const BoxIcon choice = IconForType(type_);
  const std::string file = Keys().OwnString(choice.key, choice.defaultFile);
  if (!file.empty()) icon_ = LoadSkinIcon(SkinImagePath(file));
  iconFromSkin_ = icon_ != nullptr;
  if (!icon_) icon_ = LoadIcon(nullptr, MAKEINTRESOURCE(choice.systemIcon));
}

void CQVMsgBox::SetUpButtons() {
  const std::vector<BoxButton> table = ButtonsForType(type_);
  buttonCount_ = static_cast<int>(table.size());
  for (int i = 0; i < 3; ++i) {
    HWND button = GetDlgItem(hwnd_, kMsgBoxButton1 + i);
    if (i >= buttonCount_) {
      ShowWindow(button, SW_HIDE);
      EnableWindow(button, FALSE);
      continue;
    }
    results_[i] = table[i].result;
    SetWindowTextA(button, winfx::App::Get()->LoadText(table[i].labelId).c_str());
    buttons_[i].SubclassDlgItem(hwnd_, kMsgBoxButton1 + i, Keys(), table[i].imageKey);
  }
  defaultIndex_ = DefaultButtonIndex(type_, buttonCount_);
  countdownResult_ = results_[defaultIndex_];
}

void CQVMsgBox::Layout() {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font);
  BoxMetrics m;
  const RECT area = SkinClientRect();
  m.left = area.left;
  m.top = area.top;
  m.border = BorderWidth();
  const std::vector<std::string> lines = SplitBoxLines(text_);
  SIZE size = {0, 0};
  for (const std::string& line : lines) {
    GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size);
    m.lineWidths.push_back(size.cx);
  }
  GetTextExtentPoint32A(dc, "Ag", 2, &size);
  m.textHeight = size.cy;
  const std::string label = CountdownText(countdown_);
  GetTextExtentPoint32A(dc, label.data(), static_cast<int>(label.size()), &size);
  m.labelWidth = countdown_ ? size.cx + 4 : 0;
  m.labelHeight = size.cy;
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);

  RECT button;
  GetWindowRect(GetDlgItem(hwnd_, kMsgBoxButton1), &button);
  m.buttonWidth = button.right - button.left;
  m.buttonHeight = button.bottom - button.top;
  m.buttonCount = buttonCount_;
  m.extraLine = extraLine_;
  geometry_ = LayoutBox(m);

  SetWindowPos(hwnd_, nullptr, 0, 0, geometry_.windowWidth, geometry_.windowHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto place = [this](int id, const Rect& r) {
    SetWindowPos(GetDlgItem(hwnd_, id), nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // The text control wraps nothing: it is exactly as large as the block (lines joined with
  // CR LF, so a backslash-n is never read twice).
  SetDlgItemTextA(hwnd_, kMsgBoxText, JoinLines(lines).c_str());
  Rect text = geometry_.text;
  text.bottom += 2;
  text.right += 2;
  place(kMsgBoxText, text);
  place(kMsgBoxIcon, geometry_.icon);
  for (int i = 0; i < buttonCount_; ++i) place(kMsgBoxButton1 + i, geometry_.buttons[i]);
  place(kCountdownLabel, geometry_.label);
  const Rect& e = geometry_.extra;
  place(kExtraLine1, Rect{e.left, e.top, e.left + e.Width() / 2, e.bottom});
  place(kExtraLine2, Rect{e.left + e.Width() / 2, e.top, e.right, e.bottom});

  // Centred on the application's main window (the work area when there is none).
  RECT target;
  HWND main = winfx::App::Get()->MainWindow();
  if (main && IsWindowVisible(main)) GetWindowRect(main, &target);
  else SystemParametersInfoA(SPI_GETWORKAREA, 0, &target, 0);
  SetWindowPos(hwnd_, nullptr, target.left + (target.right - target.left - geometry_.windowWidth) / 2,
               target.top + (target.bottom - target.top - geometry_.windowHeight) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQVMsgBox::ShowLabel() {
  SetDlgItemTextA(hwnd_, kCountdownLabel, CountdownText(secondsLeft_).c_str());
}

void CQVMsgBox::StartCountdown() {
  secondsLeft_ = countdown_;
  if (countdown_ > 0) {
    ShowLabel();
    SetTimer(hwnd_, kCountdownTimer, 1000, nullptr);
  } else {
    ShowWindow(GetDlgItem(hwnd_, kCountdownLabel), SW_HIDE);
  }
}

BOOL CQVMsgBox::OnInitDialog() {
  ChooseIcon();
  ShowWindow(GetDlgItem(hwnd_, kMsgBoxIcon), SW_HIDE);  // the icon is drawn, 32 x 32
  SetUpButtons();
  textControl_.SubclassDlgItem(hwnd_, kMsgBoxText);
  label_.SubclassDlgItem(hwnd_, kCountdownLabel);
  if (extraLine_) {
    extra1_.SubclassDlgItem(hwnd_, kExtraLine1);
    extra2_.SubclassDlgItem(hwnd_, kExtraLine2);
    SetDlgItemTextA(hwnd_, kExtraLine1, winfx::App::Get()->LoadText(kExtraLine1).c_str());
    SetDlgItemTextA(hwnd_, kExtraLine2, winfx::App::Get()->LoadText(kExtraLine2).c_str());
  } else {
    ShowWindow(GetDlgItem(hwnd_, kExtraLine1), SW_HIDE);
    ShowWindow(GetDlgItem(hwnd_, kExtraLine2), SW_HIDE);
  }
  Layout();
  StartCountdown();
  HWND focus = GetDlgItem(hwnd_, kMsgBoxButton1 + defaultIndex_);
  SendMessageA(hwnd_, DM_SETDEFID, kMsgBoxButton1 + defaultIndex_, 0);
  SetFocus(focus);
  return FALSE;  // the focus is set
}

void CQVMsgBox::Finish(int result) {
  KillTimer(hwnd_, kCountdownTimer);
  if (extraLine_ && !storedResult_) {
    // Extra-line mode: the result is kept and the dialog's own closing runs.
    storedResult_ = result;
    PostMessageA(hwnd_, WM_CLOSE, 0, 0);
    return;
  }
  EndDialog(result);
}

bool CQVMsgBox::OnCommand(UINT id, UINT code) {
  if (id >= static_cast<UINT>(kMsgBoxButton1) && id < static_cast<UINT>(kMsgBoxButton1 + buttonCount_)) {
    Finish(results_[id - kMsgBoxButton1]);
    return true;
  }
  auto index = [this](int result) {
    for (int i = 0; i < buttonCount_; ++i)
      if (results_[i] == result) return i;
    return -1;
  };
  if (id == IDCANCEL) {  // Esc, the close button, the dialog's closing
    if (storedResult_) EndDialog(storedResult_);
    else if (index(IDCANCEL) >= 0) Finish(IDCANCEL);
    else if (buttonCount_ == 1) Finish(results_[0]);
    return true;  // a box without a way to decline stays
  }
  if (id == IDOK) {
    Finish(index(IDOK) >= 0 ? IDOK : results_[defaultIndex_]);
    return true;
  }
  return CQVSkinDlg::OnCommand(id, code);
}

void CQVMsgBox::PaintContent(HDC dc) {
  if (!icon_) return;
  const Rect& r = geometry_.icon;
  DrawIconEx(dc, r.left, r.top, icon_, r.Width(), r.Height(), 0, nullptr, DI_NORMAL);
}

int ShowMessageBox(const std::string& text, UINT type, int countdownSeconds) {
  if (!winfx::App::Get()) return MessageBoxA(nullptr, text.c_str(), "", type & 0x7FFFFFFF);  // no resources
  HWND owner = winfx::App::Get()->MainWindow();
  CQVMsgBox box(text, type, countdownSeconds);
  const INT_PTR result = box.DoModal(owner);
  if (result > 0) return static_cast<int>(result);
  TLOG("skinned message box could not be shown; system box instead");
  return MessageBoxA(owner, text.c_str(), winfx::App::Get()->LoadText(100).c_str(), type & 0x7FFFFFFF);
}

int ShowMessageBox(UINT textId, UINT type, int countdownSeconds) {
  winfx::App* app = winfx::App::Get();
  return ShowMessageBox(app ? app->LoadText(textId) : "#" + std::to_string(textId), type, countdownSeconds);
}

int SkinnedTextBox(const char* text, UINT type, int param) {
  return ShowMessageBox(text ? text : "", type, param > 0 ? param : 0);
}

int SkinnedStringBox(UINT textId, UINT type, int param) { return ShowMessageBox(textId, type, param > 0 ? param : 0); }

}  // namespace skin
