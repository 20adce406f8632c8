#include "flash_game_wnd_win.h"

#include <vector>

#include "app_win.h"
#include "game_url.h"
#include "lang_rsc.h"
#include "lang_rsc_win.h"
#include "launch_info.h"
#include "lobby_room.h"
#include "log_file.h"
#include "tessaro_app_win.h"
#include "text_win.h"
#include "ticket_transfer.h"
#include "webpane/Webpane.h"

extern CWebpane g_Webpane;

namespace {

const char kSource[] = "FlashGameWnd.cpp";
const char kClassName[] = "TessaroGameWnd";
// The ticket service's default host: the key of its entry in section "RegisterIP".
const char kTicketHost[] = "ticket.tessaro.qorvan.com";

std::string TicketServer() {
  const std::string folder = SharedFolder();
  if (folder.empty()) return "";
  std::vector<char> value(1024);
  GetPrivateProfileStringA("RegisterIP", kTicketHost, "", value.data(), static_cast<DWORD>(value.size()),
                           SharedLangRscPath(folder).c_str());
  return TicketServerAddress(value.data());
}

}  // namespace

CFlashGameWnd::CFlashGameWnd(CMainFrame* ownerFrame) : ownerFrame_(ownerFrame) {
  InstallHandlers();
  InitPane(88);
}

CFlashGameWnd::CFlashGameWnd() {
  InstallHandlers();
  pageAddress_ = winfx::App::Get()->LoadText(13266);
  InitPane(63);
}

CFlashGameWnd::~CFlashGameWnd() { g_Webpane.Shutdown(); }

void CFlashGameWnd::InitPane(int line) {
  HINSTANCE instance = winfx::App::Get()->Instance();
  if (g_Webpane.Initialize(instance)) return;
  if (g_Webpane.Initialize(instance)) return;
  const int result = g_Webpane.Initialize(instance);
  LogFormat(&g_logFile, "%s(%d), CFlashGameWnd Initialize bRet:%d", kSource, line, result);
}

void CFlashGameWnd::InstallHandlers() {
  On(WM_CREATE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (DefaultProc(WM_CREATE, wp, lp) == -1) return -1;
    const LayoutRect& r = theApp.theme.layout.rcBrowser;
    rcBrowserCopy_ = RECT{r.left, r.top, r.right, r.bottom};
    return 0;
  });
  On(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    ValidateRect(hwnd_, nullptr);  // the pane covers the window
    return 0;
  });
  On(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    ShowWindow(hwnd_, SW_HIDE);
    return 0;
  });
}

bool CFlashGameWnd::Create(HWND parent, const RECT& rc, int id) {
  if (!RegisterWindowClass(kClassName, 0, LoadCursor(nullptr, IDC_ARROW))) return false;
  return Wnd::Create(0, kClassName, "FLASH", WS_CHILD | WS_CLIPCHILDREN, rc.left, rc.top, rc.right - rc.left,
                     rc.bottom - rc.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void CFlashGameWnd::OpenGamePage(RECT rcWindow, RECT rcBrowser, const char* pageTemplate) {
  if (pageTemplate) pageAddress_ = pageTemplate;

  uint8_t sex = 0;
  char lobbyTicket[kLobbyTicketMax] = "";
  ReadLobbyRoomRecord(&sex, lobbyTicket, sizeof lobbyTicket);

  const TableLaunchInfo& info = g_launchInfo;
  TicketResult ticket;  // stays empty unless granted: the page opens all the same
  if (!GetNewTicket(TicketServer().c_str(), info.userName, lobbyTicket, &ticket)) ticket = TicketResult();

  GamePageValues values;
  values.userNameUtf8 = winfx::AnsiToUtf8(info.userName);
  values.roomNameUtf8 = winfx::AnsiToUtf8(info.roomName);
  values.ticket = ticket.ticket;
  values.roomIp = info.roomIp;
  values.roomPort = info.roomPort;
  values.tableId = static_cast<uint16_t>(info.tableId);
  values.seat = info.seat;
  values.sex = sex;
  values.capable = theApp.theme.isCapableMachine;
  pageAddress_ = FillGamePage(pageAddress_, values);

  g_Webpane.CreateBrowser(hwnd_, rcBrowser, pageAddress_.c_str());
  g_Webpane.LoadURL(pageAddress_.c_str());
  LogFormat(&g_logFile, "%s(%d), g_Webpane LoadURL url:%s", kSource, 253, pageAddress_.c_str());

  MoveWindow(hwnd_, rcWindow.left, rcWindow.top, rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top, TRUE);
  ShowWindow(hwnd_, SW_SHOW);
}

void CFlashGameWnd::ResizePane(RECT rc) { g_Webpane.MoveWindow(rc); }
