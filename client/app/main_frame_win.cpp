#include "main_frame_win.h"

#include <cstdio>
#include <string>

#include "app_win.h"
#include "corner_region_win.h"
#include "dialog_win.h"
#include "flash_game_wnd_win.h"
#include "frame_geometry.h"
#include "launch_info.h"
#include "log_file.h"
#include "qv_ad_ctrl_win.h"
#include "resource_library_win.h"
#include "snapshot_command_win.h"
#include "tessaro_app_win.h"

namespace {

const char kSource[] = "MainFrm.cpp";
const char kClassName[] = "TessaroMainFrame";
constexpr int kCornerBand = 20;
const COLORREF kMagenta = RGB(255, 0, 255);
// Button i: its command id; its picture is mainbutton<i>.bmp.
const int kButtonIds[4] = {CMainFrame::kSnapshot, CMainFrame::kMinimise, CMainFrame::kClose, CMainFrame::kSizeToggle};
constexpr UINT kAboutCommand = 16, kAboutDialog = 122, kIcon = 122;
constexpr UINT kTitleText = 100, kAboutText = 2;

RECT ToRect(const LayoutRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

void MoveTo(HWND hwnd, const LayoutRect& r, BOOL repaint) {
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

}  // namespace

CMainFrame::CMainFrame() { InstallHandlers(); }

bool CMainFrame::Create(int width, int height) {
  if (!RegisterWindowClass(kClassName, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr)) return false;
  return Wnd::Create(0, kClassName, "Tessaro", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, width, height);
}

void CMainFrame::InstallHandlers() {
  On(WM_CREATE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (DefaultProc(WM_CREATE, wp, lp) == -1) return -1;
    return OnCreate();
  });
  On(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    OnPaint();
    return 0;
  });
  On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });  // painting covers the client area
  On(WM_NCHITTEST, [this](WPARAM wp, LPARAM lp) { return OnNcHitTest(wp, lp); });
  On(WM_SYSCOMMAND, [this](WPARAM wp, LPARAM lp) { return OnSysCommand(wp, lp); });
  On(WM_COMMAND, [this](WPARAM wp, LPARAM lp) { return OnCommand(wp, lp); });
  On(WM_TIMER, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (wp == kKeepAliveTimer && theApp.socket.IsConnected()) SendEmptyMessage(theApp.socket, 0x201);
    if (wp == kLeaveRetryTimer) {
      KillTimer(hwnd_, kLeaveRetryTimer);
      LeaveWhenReady();
      return 0;
    }
    return DefaultProc(WM_TIMER, wp, lp);
  });
  On(WM_SIZE, [this](WPARAM wp, LPARAM lp) {
    const LRESULT r = DefaultProc(WM_SIZE, wp, lp);
    if (chatPane.Handle()) {
      InvalidateChatPane();
      InvalidateRect(hwnd_, nullptr, TRUE);
    }
    return r;
  });
  On(WM_ACTIVATEAPP, [this](WPARAM wp, LPARAM lp) {
    const LRESULT r = DefaultProc(WM_ACTIVATEAPP, wp, lp);
    InvalidateChatPane();
    return r;
  });
  On(WM_SETFOCUS, [this](WPARAM wp, LPARAM lp) {
    InvalidateChatPane();
    return DefaultProc(WM_SETFOCUS, wp, lp);
  });
  On(WM_DESTROY, [this](WPARAM wp, LPARAM lp) {
    KillTimer(hwnd_, kKeepAliveTimer);
    KillTimer(hwnd_, kLeaveRetryTimer);
    return DefaultProc(WM_DESTROY, wp, lp);
  });
  On(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    OnCloseRequest();
    return 0;
  });
  On(kLeaveWhenReady, [this](WPARAM, LPARAM) -> LRESULT {
    LeaveWhenReady();
    return 0;
  });
}

LRESULT CMainFrame::OnCreate() {
  CTheme& theme = theApp.theme;
  ApplyCornerRegion(hwnd_, theme.MemDC(), kCornerBand, kMagenta, theme.width, theme.height);
  frameWidth = theme.width;
  frameHeight = theme.height;
  SetWindowTextA(hwnd_, theApp.LoadText(kTitleText).c_str());

  InstallSocketHooks();

  for (int i = 0; i < 4; ++i) {
    if (!mainButtons[i].Create(hwnd_, kButtonIds[i], ToRect(theme.layout.rcMainButton[i]))) return -1;
  }
  SetButtonPictures();

  CreateGameWindow();
  // Without its chat pane the table is not playable: no frame.
  if (!CreateChatPane()) return -1;
  CreateAdControl();

  Layout();
  SetIconAndMenu();
  LogFormat(&g_logFile, "%s(%d), 【浏览器尺寸】 Width:%d, Height:%d", kSource, 396, frameWidth,
            frameHeight - kCaptionBand);
  SetTimer(hwnd_, kKeepAliveTimer, 1000, nullptr);
  return 0;
}

void CMainFrame::SetButtonPictures() {
  for (int i = 0; i < 4; ++i) mainButtons[i].SetImage(theApp.theme.ButtonPicture(i), 4, 0, 250);
}

void CMainFrame::CreateGameWindow() {
  char pageTemplate[256] = "";
  GetPrivateProfileStringA("URL", "RXtessaroMobile", "", pageTemplate, sizeof pageTemplate,
                           theApp.langRscPath.c_str());

  gameWnd = new CFlashGameWnd(this);
  if (!gameWnd->Create(hwnd_, RECT{0, 0, 0, 0}, 0)) {
    LogFormat(&g_logFile, "【CMainFrame::OnCreate】Create Flash Window Failed!");
    return;  // no window to hold a browser: the frame stands without the game page
  }
  const LayoutRect& browser = theApp.theme.layout.rcBrowser;
  const RECT rcWindow = {browser.left, browser.top, browser.left + frameWidth,
                         browser.top + frameHeight - kCaptionBand};
  gameWnd->OpenGamePage(rcWindow, RECT{0, 0, frameWidth, frameHeight - kCaptionBand}, pageTemplate);
}

void CMainFrame::SetIconAndMenu() {
  HINSTANCE resources = theApp.ResourceHandle();
  HICON big = static_cast<HICON>(LoadImageA(resources, MAKEINTRESOURCEA(kIcon), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  HICON small = static_cast<HICON>(LoadImageA(resources, MAKEINTRESOURCEA(kIcon), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  if (big) SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (small) SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));

  const std::string about = theApp.LoadText(kAboutText);
  HMENU menu = GetSystemMenu(hwnd_, FALSE);
  if (menu && !about.empty()) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kAboutCommand, about.c_str());
  }
}

void CMainFrame::Layout() {
  const FrameLayout f = ComputeFrameLayout(theApp.theme.layout, FrameSize{frameWidth, frameHeight});
  if (gameWnd && gameWnd->Handle()) {
    MoveTo(gameWnd->Handle(), f.gameWindow, TRUE);
    gameWnd->ResizePane(ToRect(f.pane));
  }
  const int width = f.gameWindow.right - f.gameWindow.left, height = f.gameWindow.bottom - f.gameWindow.top;
  LogFormat(&g_logFile, "%s(%d), 【浏览器尺寸】 Width:%d, Height:%d", kSource, 934, width, height);
  LogFormat(&g_logFile, "%s(%d), 【浏览器位置】 left:%d, top:%d, Width:%d, Height:%d", kSource, 935,
            f.gameWindow.left, f.gameWindow.top, width, height);
  for (int i = 0; i < 4; ++i) {
    MoveTo(mainButtons[i].Handle(), f.buttons[i], TRUE);
    // Above the game window where a larger frame makes them reach into it.
    SetWindowPos(mainButtons[i].Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (chatPane.Handle()) MoveTo(chatPane.Handle(), f.chatPane, TRUE);
  if (adCtrl && adCtrl->Handle()) MoveTo(adCtrl->Handle(), f.advert, TRUE);
}

void CMainFrame::ApplyShape() {
  const CTheme& theme = theApp.theme;
  ApplyCornerRegion(hwnd_, theme.MemDC(), kCornerBand, kMagenta, theme.width, theme.height);
}

void CMainFrame::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  CTheme& theme = theApp.theme;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);  // as the shape reads the corners
  StretchBlt(dc, 0, 0, client.right, client.bottom, theme.MemDC(), 0, 0, kDesignWidth, kDesignHeight, SRCCOPY);
  SetStretchBltMode(dc, mode);

  const TableLaunchInfo& info = g_launchInfo;
  char caption[512] = "";
  const std::string format = theApp.LoadText(theApp.watching ? 13118 : 13117);
  std::snprintf(caption, sizeof caption, format.c_str(), ResourceInfo().programVersion.c_str(), info.userText,
                info.userName);
  RECT text = ToRect(CaptionTextRect(theme.layout, client.right));
  HGDIOBJ oldFont = SelectObject(dc, theme.FontOf(CTheme::kBold));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x80, 0xAC, 0xC1));
  DrawTextA(dc, caption, -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  SelectObject(dc, oldFont);
  EndPaint(hwnd_, &ps);
  ApplyShape();
}

LRESULT CMainFrame::OnNcHitTest(WPARAM wp, LPARAM lp) {
  POINT pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  ScreenToClient(hwnd_, &pt);
  switch (HitTestFrame(pt.x, pt.y, theApp.theme.layout)) {
    case FrameHit::SystemMenu: return HTSYSMENU;
    case FrameHit::Caption: return HTCAPTION;
    default: return DefaultProc(WM_NCHITTEST, wp, lp);
  }
}

LRESULT CMainFrame::OnSysCommand(WPARAM wp, LPARAM lp) {
  if ((wp & 0xFFF0) == kAboutCommand) {
    winfx::Dialog about(kAboutDialog);
    about.DoModal(hwnd_);
    return 0;
  }
  return DefaultProc(WM_SYSCOMMAND, wp, lp);
}

LRESULT CMainFrame::OnCommand(WPARAM wp, LPARAM lp) {
  switch (LOWORD(wp)) {
    case kSnapshot: OnSnapshotCommand(&chatPane); return 0;
    case kSizeToggle: OnSizeToggle(); return 0;
    case kMinimise: ShowWindow(hwnd_, SW_SHOWMINIMIZED); return 0;
    case kClose: PostMessageA(hwnd_, WM_CLOSE, 0, 0); return 0;
    default: return DefaultProc(WM_COMMAND, wp, lp);
  }
}

void CMainFrame::OnSizeToggle() {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const SizeToggle toggle = NextFrameSize(frameWidth, screenHeight);
  if (toggle.toLarge)
    LogFormat(&g_logFile, "%s(%d), 【屏幕尺寸】 nWidth:%d, nHeight:%d", kSource, 851, toggle.target.width,
              toggle.target.height);
  else
    LogFormat(&g_logFile, "%s(%d), 【屏幕尺寸】 Width:%d, Height:%d nScreenWidth:%d, nScreenHeight:%d", kSource, 825,
              kDesignWidth, kDesignHeight, screenWidth, screenHeight);
  if (toggle.target.width == frameWidth) return;

  frameWidth = toggle.target.width;
  frameHeight = toggle.target.height;
  theApp.theme.ReInitThemeSize(frameWidth, frameHeight);
  SetWindowPos(hwnd_, nullptr, 0, 0, frameWidth, frameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
  ApplyShape();
  SetButtonPictures();
  Layout();
  theApp.theme.SelectBackground();
  InvalidateChatPane();
  InvalidateRect(hwnd_, nullptr, TRUE);
}
