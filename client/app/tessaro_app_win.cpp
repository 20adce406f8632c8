#include "tessaro_app_win.h"

#include <ole2.h>
#include <windows.h>
// GDI+ after windows.h, with min/max it expects.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstring>
#include <vector>

#include "chat_skin_win.h"
#include "folders_win.h"
#include "frame_size.h"
#include "launch_info.h"
#include "loading_wnd_win.h"
#include "log_file.h"
#include "main_frame_win.h"
#include "msg_box_win.h"
#include "msg_header.h"
#include "od_ctrl_win.h"
#include "registry_win.h"
#include "resource_library_win.h"
#include "socket_init_win.h"
#include "table_events_win.h"
#include "table_login.h"

bool ParseLaunchInfo();

namespace {

constexpr UINT kMsgSocketInitFailed = 1, kMsgBadLaunchData = 5, kMsgLaunchReloadFailed = 29912;
constexpr UINT kAppTitle = 57344;

}  // namespace

void CTessaroApp::ReadSharedFolder() {
  const std::string path = winfx::SharedFolder();
  if (!path.empty()) langRscPath = path + "\\LangRsc.ini";
}

void CTessaroApp::WriteKeyValues() {
  WriteProfileNumber("", "KeyValue1", 1055242);
  WriteProfileNumber("", "KeyValue2", 6666);
  WriteProfileNumber("", "KeyValue3", 6667);
}

bool CTessaroApp::StartGdiplus() {
  Gdiplus::GdiplusStartupInput input;
  return Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr) == Gdiplus::Ok;
}

bool CTessaroApp::InitInstance() {
  // The chat and advertisement panes are ActiveX controls hosted on this thread.
  ole_ = std::make_unique<winfx::OleScope>();
  if (!ole_->ok()) TLOG("OleInitialize failed: the chat pane cannot be created");
  ReadSharedFolder();

  programDir = winfx::ProgramFolder();
  RestoreChatSkin(ChatSkinFilesIn(programDir));

  SetRegistryKey("Qorvan\\Game");
  // The program's own string: once the resource library is taken it could not be read again.
  SetProfileName(LoadText(kAppTitle).c_str());
  WriteKeyValues();

  if (!CheckResourceLibrary("RXTessaroMobile")) return false;

  // The owner-drawn controls' skin lives in the shared folder.
  std::string skinFile = ReadProfileStringOf("Share", "", "Path") + "\\odctrls\\rxTessaroMobile_skn.ini";
  TLOG("control skin %s", skinFile.c_str());
  if (!od::ODCtrl::Start(skinFile.c_str(), 1)) return false;  // it has told the player why

  if (!StartGdiplus()) TLOG("GdiplusStartup failed");

  if (!SocketInit()) {
    LogFormat(&g_logFile, "call CQVSocket::SocketInit() failed!");
    skin::ShowMessageBox(kMsgSocketInitFailed, MB_ICONERROR, 10);
    return false;
  }

  using SetDpiAwareFn = BOOL(WINAPI*)();
  if (auto setDpiAware =
          reinterpret_cast<SetDpiAwareFn>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")))
    setDpiAware();

  CLoadingWnd loading;
  if (!loading.Create()) TLOG("loading window could not be created");

  // From here the socket's boxes are the table's hooks: server texts are logged and shown
  // only when they end the game, string-id messages are logged.
  socket.SetMessageBoxHandlers(&OnSocketText, &OnSocketPrompt);

  if (__argc <= 1 || !ParseLaunchInfo()) {
    skin::ShowMessageBox(kMsgBadLaunchData, MB_ICONERROR, 10);
    return false;
  }
  if (!JoinTable()) return false;
  if (ShowMainFrame(loading)) return true;
  // The failed frame's game window already started the browser engine, whose thread owns
  // windows of its own; taking the loading window down in order can then wait on that thread
  // for ever. The start has failed: end the process here, as every exit does.
  return ExitInstance() != 0;
}

bool CTessaroApp::LogIn() {
  // Started with the values on the command line: read them again for the login.
  if (LaunchFormOf(__argc) == LaunchForm::Values && !ParseLaunchInfo()) {
    if (socket.showErrors) socket.ShowStringBox(kMsgLaunchReloadFailed, MB_ICONHAND);
    return false;
  }
  const TableLaunchInfo& info = g_launchInfo;
  TableLogin who = {};
  CopyField(who.userName, sizeof who.userName, info.userName);
  CopyField(who.tableText, sizeof who.tableText, info.roomText);
  CopyField(who.roomName, sizeof who.roomName, info.roomName);
  who.tableId = static_cast<uint16_t>(info.tableId);
  who.seat = static_cast<int16_t>(info.seat);
  who.roomIp = info.roomIp;
  who.roomPort = info.roomPort;
  return socket.Login(who, true) == 1;
}

bool CTessaroApp::JoinTable() {
  const TableLaunchInfo& info = g_launchInfo;
  TLOG("seat %d of table %u in room %s, server %s:%u", info.seat, static_cast<uint16_t>(info.tableId), info.roomName,
       info.roomIp, info.roomPort);
  if (!LogIn()) {
    TLOG("table login to %s:%u failed: the client ends", info.roomIp, info.roomPort);
    return false;
  }
  playerCount = socket.loginEntryCount;
  TLOG("table login granted: %d player entries", playerCount);
  if (!SeatIsValid(g_launchInfo.seat)) return false;  // the reloaded record may differ
  watching = g_launchInfo.seat > 3;
  if (watching) {
    // The watched player: entry (seat mod 4) of the reply, when the reply has it.
    const int entry = g_launchInfo.seat % 4;
    if (socket.loginEntries && entry < playerCount)
      CopyField(watchedPlayerName, sizeof watchedPlayerName,
                reinterpret_cast<const char*>(socket.loginEntries + entry * kLoginEntrySize + 4));
    else
      TLOG("watching seat %d: the login reply has no entry %d", g_launchInfo.seat, entry);
  }
  TLOG("joined the table (watching %d%s%s)", watching ? 1 : 0, watching ? ", watching " : "",
       watching ? watchedPlayerName : "");
  return true;
}

void CTessaroApp::RequestLeave() {
  if (mainFrame && mainFrame->Handle())
    PostMessageA(mainFrame->Handle(), CMainFrame::kLeaveWhenReady, 0, 0);
  else
    leaveRequested_ = true;
}

bool CTessaroApp::ShowMainFrame(CLoadingWnd& loading) {
  socket.DisableReceive();  // what arrives while the window is built waits
  mainFrame = new CMainFrame;
  const FrameSize size = ChooseFrameSize(GetSystemMetrics(SM_CYSCREEN));
  theme.SetProgramDir(programDir);
  if (!theme.InitTheme(size.width, size.height)) {
    LogFormat(&g_logFile, "Theme initial failed!");
    return false;
  }
  if (!mainFrame->Create(size.width, size.height)) {
    TLOG("the main frame could not be created (%d x %d)", size.width, size.height);
    return false;
  }
  SetMainWindow(mainFrame->Handle());
  socket.EnableReceive();
  if (socket.IsConnected()) SendEmptyMessage(socket, 0x208);
  mainFrame->CenterWindow();
  ShowWindow(mainFrame->Handle(), SW_SHOWNOACTIVATE);
  UpdateWindow(mainFrame->Handle());
  TLOG("main frame shown");
  loading.DestroyWindow();
  if (leaveRequested_) RequestLeave();  // the table was left while the frame was built
  return true;
}

void SendEmptyMessage(CQVSocket& socket, uint32_t id) {
  const std::vector<uint8_t> message = BuildMessage(id, nullptr, 0);
  socket.SendMsg(message.data());
}

bool CTessaroApp::PreTranslateMessage(MSG* msg) { return winfx::App::PreTranslateMessage(msg); }

int CTessaroApp::ExitInstance() {
  // Leaving ends the process at once: no orderly teardown of socket, log or browser.
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}
