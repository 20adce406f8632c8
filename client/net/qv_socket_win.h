// CQVSocket: the client's TCP connection to a game server. Frames, reassembles, decompresses
// and transforms messages, lets a caller wait for a reply while the message loop keeps
// running, and hands every other message to OnMessage. Every member runs on the
// user-interface thread (the connect worker only makes the connection).
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <memory>
#include <string>

#include "connect_worker_win.h"
#include "handshake.h"
#include "http_tunnel_win.h"
#include "msg_header.h"
#include "payload_transform.h"
#include "socket_errors.h"
#include "socket_win.h"
#include "stream_receiver.h"
#include "table_login.h"
#include "wait_slots.h"

namespace notice {
struct Popup;
}

class CQVSocket : public winfx::AsyncSocket {
 public:
  // Message-box hooks installed by the shell: (text or string id, MB_* style, parameter) -> box result.
  using TextBoxHandler = int (*)(const char* text, UINT style, int param);
  using StringBoxHandler = int (*)(UINT stringId, UINT style, int param);
  // The question box: `input` null when no input line is asked for, else it receives the
  // entered text. Returns the box result.
  using QuestionHandler = int (*)(const char* text, UINT style, int param, std::string* input);
  // Receives finished status lines (the shell's chat and status pane); none set: dropped.
  using StatusSink = void (*)(void* ctx, const char* line);
  // Hands a web address to the operating system; replaceable so tests see what was asked.
  using LinkOpener = bool (*)(const char* address);

  // Where SendMsg's reply goes: nowhere (send only), dispatched to OnMessage after the wait,
  // or kept for the caller (then not dispatched).
  struct ReplyTo {
    enum Kind { kNone, kDispatch, kKeep } kind = kNone;
    std::unique_ptr<Message>* keep = nullptr;
    static ReplyTo None() { return {}; }
    static ReplyTo Dispatch() { return {kDispatch, nullptr}; }
    static ReplyTo Keep(std::unique_ptr<Message>* out) { return {kKeep, out}; }
  };

  CQVSocket();
  ~CQVSocket() override;

  // Starts Windows Sockets once for the process and remembers its highest version.
  static bool SocketInit();

  virtual int ConnectServer(const char* host, int port, int showErrors);
  // msg: a whole message (header and body) or null for a wait only; replyId 0: the request id
  // with bit 31 set.
  virtual int SendMsg(const uint8_t* msg, ReplyTo reply = ReplyTo::None(), uint32_t replyId = 0);
  // 1 when handled; subclasses call the base first and handle what it returns 0 for.
  virtual int OnMessage(const Message& m);
  virtual void OnServerDrop();
  // Table notifications; each gets the whole message that caused it.
  virtual void OnUserOffline(const Message& m);
  virtual void OnUserReturned(const Message& m);
  virtual void OnTrusteeChanged(const Message& m);
  virtual void OnUserQuit(const Message& m);
  virtual void OnServerShutdown(const Message& m);
  virtual void OnProcessRegister(const Message& m);
  // 0x249: a notice with a web address goes to ShowNotice (receiving off meanwhile); an empty
  // address is ignored, any other one is logged and not shown.
  virtual void OnNoticePopup(const Message& m);
  // Final scores (0x80000233) for the chat pane, before any box; receiving is off meanwhile.
  virtual void OnFinalScoresForChat(const Message& m);
  // Shows the notice's page in the notice window; the plain socket has none and logs it.
  virtual void ShowNotice(const notice::Popup& popup);

  // Connects to the room server of `who` and logs in to its table: 1 when the table took the
  // player, else 0 (failures shown when showErrors). A granted login leaves receiving off:
  // the caller enables it once it is ready for the table's messages.
  int Login(const TableLogin& who, bool showProgress);
  // Asks the server to let this player leave (0x21A), waits for its answer and applies it;
  // no answer counts as a refusal.
  void ExitRequest();

  // The platform operations with the payload transforms applied; Send hands over every byte,
  // pumping messages while the socket is full.
  int Send(const void* buf, int size, int flags = 0);
  int Receive(void* buf, int size, int flags = 0);
  int ReceiveExact(void* buf, int count, int flags = 0);

  void DisableReceive();
  void EnableReceive();
  int AbortConnect();
  virtual void Close();
  // Sends 0x202, closes gracefully and then Close.
  void Leave();

  int SetTimeout(int seconds);
  void SetPortOverride(int port, uint32_t companion);
  int portOverride() const { return portOverride_; }
  void SetMessageBoxHandlers(TextBoxHandler text, StringBoxHandler stringId);
  bool IsCancelled() const { return cancelled != 0; }
  void SetCancelFlag(volatile LONG* flag) { cancelFlag_ = flag; }
  void ClearCancelFlag() {
    if (cancelFlag_) InterlockedExchange(cancelFlag_, 0);
  }

  // Drives a proxy handshake over this connection with Send and ReceiveExact (so it waits
  // with the socket's time-out and can be cancelled). 1 when done; otherwise 0 with lastError
  // 10202, or 10200 when the user cancelled. The connection is left open.
  int RunHandshake(Handshake& h);
  bool IsConnected() const { return Handle() != INVALID_SOCKET; }

  // One step of every blocking wait: time-out, cancel, then one pumped message (1 ms sleep
  // when none) or a 10 ms sleep. 0 with lastError 10060 or 10200 when the wait must end.
  int WaitStep(DWORD* startTick, bool pump);

  // Shows a box through the installed handler (or the skinned box without one); param -1
  // for the connection's own reports, else the countdown or parameter the server gave.
  int ShowStringBox(UINT stringId, UINT style, int param = -1);
  int ShowTextBox(const char* text, UINT style, int param = -1);
  int AskQuestion(const char* text, UINT style, int param, std::string* input);
  void SetQuestionHandler(QuestionHandler handler) { questionHandler_ = handler; }
  void SetStatusSink(StatusSink sink, void* ctx) {
    statusSink_ = sink;
    statusContext_ = ctx;
  }
  void SetLinkOpener(LinkOpener opener) { linkOpener_ = opener; }

  int showErrors = 1;
  int lastError = kErrNeverConnected;
  int cancelled = 0;
  int reason = 0;  // why the connection ended: 1-4 refusal reasons, 5 kicked, 6 dropped
  int askOnTimeout = 0;
  int pumpWaits = 1;
  int quitAllowed = 1, serverEnded = 0, exitConfirmed = 0;
  bool loginPending = false;
  bool allowTunnel = false;  // a plain CQVSocket never uses the HTTP tunnel
  bool noticesEnabled = true;  // 0x249 pop-up notices

  // What a granted login left for the shell; the pointers point into the kept reply.
  int loginEntryCount = 0;
  const uint8_t* loginEntries = nullptr;  // 48-byte entries
  uint16_t chatValue = 0;
  size_t loginBlock1Size = 0, loginBlock2Size = 0;
  const uint8_t* loginBlock1 = nullptr;
  const uint8_t* loginBlock2 = nullptr;  // null when the reply has no second block
  uint32_t loginResult = 0;
  bool loginResultBit31 = false;
  const std::string& userName() const { return userName_; }
  // The open tunnel carrying this connection, or null.
  const CHttpTunnel* tunnel() const { return tunnel_.get(); }

  // Connection-ending failures take this path; error -1: already reported.
  void OnClose(int error) override;

 protected:
  void OnReceive(int error) override;
  // Reads and dispatches what the peer sent before closing, then OnClose.
  void OnCloseNotice(int error) override;
  void ResetState();
  // Dispatches one whole message (wait slots first); false when the connection ended.
  void Deliver(Message* m);
  static int socketVersionMajor_;

 private:
  bool AttachConnected(SOCKET s);
  // One platform send: through the tunnel while one is open.
  int SendOnce(const void* buf, int size, int flags);
  void CloseTunnel();
  int DriveHandshake(Handshake& h);
  // Replays a read notice that arrived while receiving was off.
  void PostReadNotice();
  void ReArmNotices();
  void CancelModeToChildren();

  // The table notices (qv_socket_notices_win.cpp); -1 when the id is not one.
  int DispatchTableNotice(const Message& m);
  void OnServerText(const Message& m);
  void OnQuestion(const Message& m);
  void OnAddressRequest();
  void OnBoxRequest(const Message& m);
  void OnPlayerLeft(uint32_t result, const std::string& name, const Message& m);
  void OnTrusteeNotice(const Message& m);
  void OnFinalScores(const Message& m);
  void OnRefused(const Message& m);
  void OnKicked(const Message& m);
  void OpenWebAddress(const std::string& address);
  // A status line to the sink, printf-style.
  void Status(const char* format, ...);
  // A resource string with printf arguments ("" when the string is missing).
  std::string FormatString(UINT id, ...);
  void PostCloseToMainWindow();
  // The MPID registration of this process (qv_socket_register_win.cpp).
  void RegisterProcess();
  void UnregisterProcess();
  bool KeepLoginReply(std::unique_ptr<Message> reply);

  ConnectWorker worker_;
  // Shared with the connect worker while it opens the tunnel; the worker's share is
  // released on its thread, so an abandoned open closes its own sockets.
  std::shared_ptr<CHttpTunnel> tunnel_;
  bool busy_ = false;
  bool closing_ = false;
  bool sending_ = false;
  int timeoutSeconds_ = 30;
  volatile LONG* cancelFlag_ = nullptr;
  int portOverride_ = 0;
  uint32_t portCompanion_ = 0;
  TextBoxHandler textHandler_ = nullptr;
  StringBoxHandler stringHandler_ = nullptr;
  QuestionHandler questionHandler_ = nullptr;
  StatusSink statusSink_ = nullptr;
  void* statusContext_ = nullptr;
  LinkOpener linkOpener_ = nullptr;
  bool processRegistered_ = false;
  std::string userName_;
  std::unique_ptr<Message> loginReply_;

  bool receiveEnabled_ = true;
  bool receivePending_ = false;
  bool readNoticeQueued_ = false;  // a read notice of our own waits in the message queue
  unsigned delivered_ = 0;         // messages delivered, to tell progress apart from none
  int dispatchDepth_ = 0;
  StreamReceiver receiver_;
  WaitSlots slots_;
  PayloadTransforms transforms_;
};
