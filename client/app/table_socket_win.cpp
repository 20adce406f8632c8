#include "table_socket_win.h"

#include "app_win.h"
#include "log_file.h"
#include "main_frame_win.h"
#include "table_notices.h"
#include "web_tip_dlg_win.h"

CTableSocket::CTableSocket() = default;
CTableSocket::~CTableSocket() { owner_ = nullptr; }

void CTableSocket::SetHooks(CMainFrame* owner, const Hooks& hooks) {
  owner_ = owner;
  hooks_ = hooks;
}

void CTableSocket::Call(MessageHook hook, const Message& m) {
  if (owner_ && hook) (owner_->*hook)(m);
}

void CTableSocket::OnClose(int error) {
  const int why = reason;
  reason = 0;
  // The plain socket's reaction: the relay layer has nothing to add when the table ends.
  CQVSocket::OnClose(error);
  if (owner_ && hooks_.closed) (owner_->*hooks_.closed)(why);
}

int CTableSocket::OnMessage(const Message& m) {
  if (CWellProxySocket::OnMessage(m)) return 1;
  if (!owner_ || !hooks_.unrecognised) return 0;
  (owner_->*hooks_.unrecognised)(m);
  return 1;
}

void CTableSocket::OnServerDrop() {
  if (owner_ && hooks_.serverDrop)
    (owner_->*hooks_.serverDrop)();
  else
    CWellProxySocket::OnServerDrop();
}

void CTableSocket::OnUserOffline(const Message& m) {
  if (!owner_ || !hooks_.userOffline || alsoRunBaseOffline) CWellProxySocket::OnUserOffline(m);
  Call(hooks_.userOffline, m);
}

void CTableSocket::OnUserReturned(const Message& m) {
  if (!owner_ || !hooks_.userReturned || alsoRunBaseReturned) CWellProxySocket::OnUserReturned(m);
  Call(hooks_.userReturned, m);
}

void CTableSocket::OnTrusteeChanged(const Message& m) { Call(hooks_.trusteeChanged, m); }

void CTableSocket::OnUserQuit(const Message& m) { Call(hooks_.userQuit, m); }

void CTableSocket::OnFinalScoresForChat(const Message& m) { Call(hooks_.finalScores, m); }

void CTableSocket::ShowNotice(const notice::Popup& p) {
  if (!webTip_) webTip_ = std::make_unique<CQVWebTipDlg>();
  winfx::App* app = winfx::App::Get();
  if (!webTip_->Open(app ? app->MainWindow() : nullptr, p.layout1, p.layout2)) {
    TLOG("pop-up notice %s not shown: no notice window", p.address.c_str());
    return;
  }
  webTip_->SetTitle(p.title);
  if (!webTip_->ShowPage(p.address)) TLOG("pop-up notice %s not shown", p.address.c_str());
}

void CTableSocket::Close() {
  if (webTip_) webTip_->Destroy();
  CWellProxySocket::Close();
}
