// CTableSocket: the shell's table socket. The main frame installs hooks for the table events
// it shows; a notification with a hook goes to the hook instead of the socket's own reaction
// (for a player going offline or coming back, the socket's own box as well when asked for).
#pragma once

#include <memory>

#include "msg_header.h"
#include "well_proxy_socket_win.h"

class CMainFrame;
class CQVWebTipDlg;

class CTableSocket : public CWellProxySocket {
 public:
  using ClosedHook = void (CMainFrame::*)(int reason);
  using DropHook = void (CMainFrame::*)();
  using MessageHook = void (CMainFrame::*)(const Message& m);

  struct Hooks {
    ClosedHook closed = nullptr;
    DropHook serverDrop = nullptr;
    MessageHook userOffline = nullptr, userReturned = nullptr, trusteeChanged = nullptr, userQuit = nullptr;
    MessageHook unrecognised = nullptr;
    MessageHook finalScores = nullptr;  // 0x80000233: the entries for the chat pane
  };

  CTableSocket();
  ~CTableSocket() override;

  // The hooks are called on `owner`.
  void SetHooks(CMainFrame* owner, const Hooks& hooks);
  const Hooks& hooks() const { return hooks_; }

  // When set, the socket's own reaction runs as well as the hook.
  bool alsoRunBaseOffline = false, alsoRunBaseReturned = false;

  void OnClose(int error) override;
  int OnMessage(const Message& m) override;
  void OnServerDrop() override;
  void OnUserOffline(const Message& m) override;
  void OnUserReturned(const Message& m) override;
  void OnTrusteeChanged(const Message& m) override;
  void OnUserQuit(const Message& m) override;
  void OnFinalScoresForChat(const Message& m) override;
  // The server's web notices: one notice window, made at the first and reused; it goes with
  // the connection.
  void ShowNotice(const notice::Popup& popup) override;
  void Close() override;

 private:
  void Call(MessageHook hook, const Message& m);

  CMainFrame* owner_ = nullptr;
  Hooks hooks_;
  std::unique_ptr<CQVWebTipDlg> webTip_;
};
