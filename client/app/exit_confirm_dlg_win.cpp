#include "exit_confirm_dlg_win.h"

#include <windowsx.h>

#include "gdiplus_picture_win.h"
#include "log_file.h"

namespace {
const POINT kConfirmAt = {150, 114}, kCancelAt = {300, 114};
constexpr int kDragWidth = 514, kDragHeight = 20;
constexpr int kTextLeft = 30, kTextTop = 40, kLineStep = 20;
constexpr int kButtonFrames = 4;
// A button whose picture is missing: the size of one frame of the theme's pictures.
constexpr int kButtonWidth = 96, kButtonHeight = 28;
// The buttons' labels (the theme's pictures carry them drawn).
const char kConfirmLabel[] = "退出游戏", kCancelLabel[] = "继续游戏";
const char* const kLines[2] = {
    "游戏正在进行中或整圈还未结束退出游戏，您将会托管退出游戏，暂时无法进入游戏",
    "直到本盘结束。如果本圈已经结束，您将正常退出。您是否此时退出游戏？",
};
}  // namespace

CExitConfirmDlg::CExitConfirmDlg(const std::string& programDir) : CQVSkinDlg(kTemplate, ""), programDir_(programDir) {}

CExitConfirmDlg::~CExitConfirmDlg() {
  for (HBITMAP b : {background_, confirmPicture_, cancelPicture_})
    if (b) DeleteObject(b);
}

bool CExitConfirmDlg::PlaceButton(od::COdButton& button, int id, const char* label, const std::string& file, POINT at,
                                  HBITMAP* picture, RECT* hit) {
  const std::string path = programDir_ + "\\theme\\" + file;
  *picture = LoadGdiplusPicture(path);
  SIZE size = {kButtonWidth, kButtonHeight};
  BITMAP bm = {};
  if (*picture && GetObjectA(*picture, sizeof bm, &bm)) {
    size = SIZE{bm.bmWidth / kButtonFrames, bm.bmHeight};  // the hit area is one frame of the picture
  } else {
    TLOG("exit confirmation: picture %s cannot be loaded, the control skin's button stands in", path.c_str());
  }
  *hit = RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
  HWND hwnd = CreateWindowExA(0, "BUTTON", label, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, at.x, at.y, size.cx,
                              size.cy, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleA(nullptr), nullptr);
  if (!hwnd || !button.Take(hwnd)) return false;
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_ ? font_.get() : GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  button.SetPicture(*picture, kButtonFrames);
  // A press ends the dialog at once, as a press on the picture does.
  button.On(WM_LBUTTONDOWN, [this, id](WPARAM, LPARAM) -> LRESULT {
    EndDialog(id);
    return 0;
  });
  return true;
}

BOOL CExitConfirmDlg::OnInitDialog() {
  // The shape: the client area the template gives, with rounded corners, taken before the
  // window takes the picture's size.
  RECT client;
  GetClientRect(hwnd_, &client);
  HRGN shape = CreateRoundRectRgn(0, 0, client.right + 1, client.bottom + 1, 25, 25);

  using SetDpiAwareFn = BOOL(WINAPI*)();
  if (auto setDpiAware =
          reinterpret_cast<SetDpiAwareFn>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")))
    setDpiAware();

  const std::string backgroundPath = programDir_ + "\\theme\\Tessaro.png";
  background_ = LoadGdiplusPicture(backgroundPath);
  if (!background_) TLOG("exit confirmation: background %s cannot be loaded", backgroundPath.c_str());
  UsePicture(background_, shape);

  LOGFONTA iconTitle = {};
  if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0))
    font_.reset(CreateFontIndirectA(&iconTitle));
  PlaceButton(confirm_, kConfirm, kConfirmLabel, "btnAbort.bmp", kConfirmAt, &confirmPicture_, &confirmRect_);
  PlaceButton(cancel_, kCancel, kCancelLabel, "btnCancel.bmp", kCancelAt, &cancelPicture_, &cancelRect_);

  On(WM_NCHITTEST, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ScreenToClient(hwnd_, &pt);
    if (pt.x >= 0 && pt.x < kDragWidth && pt.y >= 0 && pt.y < kDragHeight) return HTCAPTION;
    return DefaultWindowAnswer(WM_NCHITTEST, wp, lp);
  });
  On(WM_LBUTTONDOWN, [this](WPARAM, LPARAM lp) { return OnLButtonDown(lp); });
  CenterWindow();
  // Staying is what Enter does: leaving is the choice that needs the pointer or a tab.
  SendMessageA(hwnd_, DM_SETDEFID, kCancel, 0);
  if (HWND cancel = cancel_.Handle()) {
    SendMessageA(cancel, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SetFocus(cancel);
    return FALSE;
  }
  return TRUE;
}

LRESULT CExitConfirmDlg::OnLButtonDown(LPARAM lp) {
  const POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  if (PtInRect(&confirmRect_, pt)) EndDialog(IDOK);
  else if (PtInRect(&cancelRect_, pt)) EndDialog(IDCANCEL);
  return 0;
}

void CExitConfirmDlg::PaintContent(HDC dc) {
  HGDIOBJ oldFont = font_ ? SelectObject(dc, font_.get()) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  for (int i = 0; i < 2; ++i) TextOutA(dc, kTextLeft, kTextTop + i * kLineStep, kLines[i], lstrlenA(kLines[i]));
  if (oldFont) SelectObject(dc, oldFont);
}
