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

#include "frame_size.h"
#include "launch_info.h"
#include "loading_wnd_win.h"
#include "log_file.h"
#include "msg_box_win.h"
#include "registry_win.h"
#include "resource_library_win.h"
#include "well_proxy_socket_win.h"
#include "socket_init_win.h"

bool ParseLaunchInfo();

namespace {

const char kShareKey[] = "Software\\Qorvan\\Game\\Share";
constexpr UINT kMsgSocketInitFailed = 1, kMsgBadLaunchData = 5;
constexpr UINT kAppTitle = 57344;

// Waits with the loading window up, pumping messages, as the table login will.
void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

}  // namespace

void CTessaroApp::ReadSharedFolder() {
  winfx::RegKey key;
  std::string path;
  if (key.Open(HKEY_CURRENT_USER, kShareKey) && key.ReadString("Path", &path, 260))
    langRscPath = path + "\\LangRsc.ini";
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

  char exe[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  if (char* cut = std::strrchr(exe, '\\')) *cut = '\0';
  programDir = exe;

  SetRegistryKey("Qorvan\\Game");
  SetProfileName(LoadText(kAppTitle).c_str());  // string of the program itself: "Tessaro"
  WriteKeyValues();

  if (!CheckResourceLibrary("RXTessaroMobile")) return false;

  // The owner-drawn controls' skin lives in the shared folder.
  SetProfileName("Share");
  std::string skinFile = ReadProfileString("", "Path") + "\\odctrls\\rxTessaroMobile_skn.ini";
  SetProfileName(LoadText(kAppTitle).c_str());
  TLOG("control skin %s", skinFile.c_str());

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
  return JoinTable();
}

bool CTessaroApp::JoinTable() {
  const TableLaunchInfo& info = g_launchInfo;
  TLOG("seat %d of table %u in room %s, server %s:%u", info.seat, static_cast<uint16_t>(info.tableId), info.roomName,
       info.roomIp, info.roomPort);
  // The table login is not built yet: connect to the room server, log how that went, keep the
  // loading window up as long as the start waited before, and end without a window. Boxes stay
  // off here: the login will report its own failures.
  const DWORD start = GetTickCount();
  static CWellProxySocket tableSocket;  // direct or through the relay, as the route decides
  // Until the table's own hooks come, the socket's boxes are the skinned ones.
  tableSocket.SetMessageBoxHandlers(&skin::SkinnedTextBox, &skin::SkinnedStringBox);
  TLOG("connecting to the room server %s:%u", info.roomIp, info.roomPort);
  if (tableSocket.ConnectServer(info.roomIp, info.roomPort, 0))
    TLOG("connected to the room server %s:%u", info.roomIp, info.roomPort);
  else
    TLOG("connection to the room server %s:%u failed, error %d", info.roomIp, info.roomPort, tableSocket.lastError);
  const DWORD spent = GetTickCount() - start;
  if (spent < 3000) PumpFor(3000 - spent);
  tableSocket.Leave();
  if (info.seat > 7) return false;
  watching = info.seat > 3;
  const FrameSize size = ChooseFrameSize(GetSystemMetrics(SM_CYSCREEN));
  TLOG("table login not available yet: start ends before the main frame (%d x %d, watching %d)", size.width,
       size.height, watching ? 1 : 0);
  return false;
}

bool CTessaroApp::PreTranslateMessage(MSG* msg) { return winfx::App::PreTranslateMessage(msg); }

int CTessaroApp::ExitInstance() {
  // Leaving ends the process at once: no orderly teardown of socket, log or browser.
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}
