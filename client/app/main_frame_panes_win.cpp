// The main frame's two hosted controls, both children of the game window: the chat pane
// (players, points, chat lines) and the advertisement area.
#include <new>

#include "chat_login_values.h"
#include "flash_game_wnd_win.h"
#include "launch_info.h"
#include "log_file.h"
#include "main_frame_win.h"
#include "qv_ad_ctrl_win.h"
#include "tessaro_app_win.h"

namespace {
constexpr int kChatPaneFootCut = 50;  // the pane starts this much shorter; Layout gives it its full height
constexpr long kAdOption = 6667;
const char kLogoPicture[] = "\\Logo\\Logo.bmp";
}  // namespace

bool CMainFrame::CreateChatPane() {
  const LayoutRect& r = theApp.theme.layout.rcChatDlg;
  const RECT rect{r.left, r.top, r.right, r.bottom - kChatPaneFootCut};
  HWND parent = gameWnd ? gameWnd->Handle() : nullptr;
  if (!chatPane.Create(parent, rect, kChatPaneId)) return false;  // the bridge said why

  chat::LoginNames names;
  names.userName = theApp.LoadText(chat::kNameUser);
  names.userText = theApp.LoadText(chat::kNameUserText);
  names.third = theApp.LoadText(chat::kNameThird);
  names.fourth = theApp.LoadText(chat::kNameFourth);
  names.extra = theApp.LoadText(chat::kNameExtra);
  const chat::LoginValues values = chat::LoginValuesFrom(g_launchInfo, theApp.socket.chatValue);
  // A pane that refused part of its set-up still shows; the bridge logged the refusal.
  chatPane.RunSetup(values, names, theApp.watchedPlayerName);
  SetWindowPos(chatPane.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

void CMainFrame::CreateAdControl() {
  CQVAdCtrl* ad = new (std::nothrow) CQVAdCtrl;
  if (!ad) {
    LogFormat(&g_logFile, "【CMainFrame::OnCreate】new CQVAdCtrl failed");
    return;
  }
  HWND parent = gameWnd ? gameWnd->Handle() : nullptr;
  if (!ad->Create(parent, RECT{0, 0, 0, 0}, kAdCtrlId)) {
    LogFormat(&g_logFile, "【CMainFrame::OnCreate】call m_lpDlgnewAD->Create() failed");
    delete ad;  // nothing shows in its area
    return;
  }
  adCtrl = ad;
  adCtrl->Start(hwnd_, kAdOption);
  adCtrl->ShowContent(theApp.programDir + kLogoPicture, true);
  SetWindowPos(adCtrl->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMainFrame::InvalidateChatPane() {
  if (chatPane.Handle() && IsWindow(chatPane.Handle())) InvalidateRect(chatPane.Handle(), nullptr, TRUE);
}

void CMainFrame::OnFinalScores(const Message& m) {
  const int passed = chatPane.PassFinalScores(m.body(), m.bodySize());
  TLOG("final scores: %d entr%s to the chat pane", passed, passed == 1 ? "y" : "ies");
}
