// The main frame's side of the table: the socket's hooks, the points message, closing with
// its exit confirmation, and leaving once the table is left.
#include <cstdio>

#include "chat_titles.h"
#include "close_decision.h"
#include "exit_confirm_dlg_win.h"
#include "log_file.h"
#include "main_frame_win.h"
#include "msg_box_win.h"
#include "points_notice.h"
#include "table_events_win.h"
#include "tessaro_app_win.h"

namespace {
const char kSource[] = "MainFrm.cpp";
constexpr UINT kErrorIcon = MB_ICONERROR;  // style 16

// The table's status lines (a player dropped out, came back, went into trustee play...): in
// the chat pane among the chat lines, and in the log.
const COLORREF kStatusLineColour = RGB(0x00, 0x50, 0xA0);
constexpr int kStatusLineSize = 9;
void ShowStatusLine(void* frame, const char* line) {
  LogFormat(&g_logFile, "%s(%d), [status] %s", kSource, __LINE__, line);
  CQVChatEx& chat = static_cast<CMainFrame*>(frame)->chatPane;
  if (chat.IsWindow()) chat.AppendChatLine(line, kStatusLineColour, kStatusLineSize);
}
}  // namespace

void CMainFrame::InstallSocketHooks() {
  CTableSocket::Hooks hooks;
  hooks.closed = &CMainFrame::OnServerClosed;
  // No server-drop hook: the socket's own reaction stays.
  hooks.userOffline = hooks.userReturned = hooks.trusteeChanged = hooks.userQuit = hooks.unrecognised =
      &CMainFrame::OnServerMessage;
  hooks.finalScores = &CMainFrame::OnFinalScores;
  theApp.socket.SetHooks(this, hooks);
  theApp.socket.SetStatusSink(&ShowStatusLine, this);
}

void CMainFrame::OnServerClosed(int reason) {
  LogFormat(&g_logFile, "%s(%d), the table connection ended (reason %d)", kSource, __LINE__, reason);
  KillTimer(hwnd_, kKeepAliveTimer);
  PostMessageA(hwnd_, WM_CLOSE, 0, 0);
}

void CMainFrame::OnServerMessage(const Message& m) {
  if (m.id() == kMsgPoints) OnPointsMessage(m);
}

void CMainFrame::OnPointsMessage(const Message& m) {
  PointsNotice notice;
  if (!DecodePointsNotice(m.body(), m.bodySize(), &notice)) {
    TLOG("points message of %u bytes: shorter than %u, ignored", static_cast<unsigned>(m.bodySize()),
         static_cast<unsigned>(kPointsBodySize));
    return;
  }
  theApp.pointsValue = notice.value;
  if (!notice.failure) {
    UpdatePointsDisplay(notice.name, notice.points);
    return;
  }
  CTableSocket& socket = theApp.socket;
  if (theApp.watching) {
    socket.AbortConnect();
    socket.DisableReceive();
    skin::ShowMessageBox(notice.text, kErrorIcon, 5);
    socket.EnableReceive();
    return;  // a watcher stays at the table
  }
  socket.DisableReceive();
  skin::ShowMessageBox(notice.text, kErrorIcon, 10);
  LeaveTableAndQuit();
}

void CMainFrame::UpdatePointsDisplay(const std::string& name, int32_t points) {
  // The points and titles live in the chat pane's player list.
  TLOG("points of [%s]: %d (%s)", name.c_str(), points, chat::TitleForPoints(points));
  chatPane.ShowPoints(name, points, theApp.playerCount);
}

bool CMainFrame::ConfirmExit() {
  CTableSocket& socket = theApp.socket;
  if (!socket.IsConnected() || theApp.watching) return true;
  CExitConfirmDlg dialog(theApp.programDir);
  confirming_ = true;
  const INT_PTR result = dialog.DoModal(hwnd_);
  confirming_ = false;
  if (result == -1) TLOG("the exit confirmation could not be shown: leaving is not confirmed");
  return result == IDOK;
}

void CMainFrame::OnCloseRequest() {
  CTableSocket& socket = theApp.socket;
  if (confirming_) {
    // Already asking. A connection lost meanwhile leaves at once (the question is moot).
    if (!socket.IsConnected()) theApp.RequestLeave();
    return;
  }
  CloseState state;
  state.watching = theApp.watching;
  state.quitAllowed = socket.quitAllowed;
  state.serverEnded = socket.serverEnded;
  state.socketOpen = socket.IsConnected();
  state.exitConfirmed = socket.exitConfirmed;
  const CloseAction action = DecideClose(state);
  LogFormat(&g_logFile, "%s(%d), close: %s", kSource, __LINE__, CloseActionName(action));
  switch (action) {
    case CloseAction::kIgnore:
      return;
    case CloseAction::kLeave:
      theApp.RequestLeave();
      return;
    case CloseAction::kLeaveTable:
      LeaveTableAndQuit();
      return;
    case CloseAction::kConfirmFirst:
      if (!ConfirmExit()) {
        LogFormat(&g_logFile, "%s(%d), close: the player stays", kSource, __LINE__);
        return;
      }
      if (socket.IsConnected()) socket.ExitRequest();
      LeaveTableAndQuit();
      return;
  }
}

void CMainFrame::LeaveWhenReady() {
  // The table is left; the chat pane decides when the window may go. While it says no, ask
  // again a little later: the window stays responsive and the queue is not flooded.
  if (!chatPane.MayClose()) {
    if (!leaveHeldBack_) LogFormat(&g_logFile, "%s(%d), leaving: the chat pane holds the window back", kSource, __LINE__);
    leaveHeldBack_ = true;
    SetTimer(hwnd_, kLeaveRetryTimer, kLeaveRetryMs, nullptr);
    return;
  }
  LogFormat(&g_logFile, "%s(%d), leaving the table: the client ends", kSource, __LINE__);
  DestroyWindow();
  TerminateProcess(GetCurrentProcess(), 0);
}
