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

bool ParseLaunchInfo();

namespace {

constexpr UINT kMsgSocketInitFailed = 1, kMsgBadLaunchData = 5;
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
  OleInitialize(nullptr);  // the chat and advertisement panes are ActiveX controls
  ReadSharedFolder();

  programDir = winfx::ProgramFolder();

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

  if (__argc <= 1 || !ParseLaunchInfo()) {
    skin::ShowMessageBox(kMsgBadLaunchData, MB_ICONERROR, 10);
    return false;
  }
  if (!JoinTable()) return false;
  return ShowMainFrame(loading);
}

bool CTessaroApp::JoinTable() {
  const TableLaunchInfo& info = g_launchInfo;
  TLOG("seat %d of table %u in room %s, server %s:%u", info.seat, static_cast<uint16_t>(info.tableId), info.roomName,
       info.roomIp, info.roomPort);
  // The table login is not built yet: connect to the room server and log how that went (the
  // login will report its own failures). Until it exists the start goes on to the main frame,
  // and the connection stays until the player leaves. Until the table's own hooks come, the
  // socket's boxes are the skinned ones.
  socket.SetMessageBoxHandlers(&skin::SkinnedTextBox, &skin::SkinnedStringBox);
  TLOG("connecting to the room server %s:%u", info.roomIp, info.roomPort);
  if (socket.ConnectServer(info.roomIp, info.roomPort, 0))
    TLOG("connected to the room server %s:%u", info.roomIp, info.roomPort);
  else
    TLOG("connection to the room server %s:%u failed, error %d", info.roomIp, info.roomPort, socket.lastError);
  if (info.seat > 7) return false;
  watching = info.seat > 3;
  TLOG("table login not available yet: going on to the main frame (watching %d)", watching ? 1 : 0);
  return true;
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
  loading.DestroyWindow();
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
