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
#include "wait_slots.h"

class CQVSocket : public winfx::AsyncSocket {
 public:
  // Message-box hooks installed by the shell: (text or string id, MB_* style, parameter) -> box result.
  using TextBoxHandler = int (*)(const char* text, UINT style, int param);
  using StringBoxHandler = int (*)(UINT stringId, UINT style, int param);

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

  // Shows a box through the installed handler (or the system's box without one).
  int ShowStringBox(UINT stringId, UINT style);
  int ShowTextBox(const char* text, UINT style);

  int showErrors = 1;
  int lastError = kErrNeverConnected;
  int cancelled = 0;
  int reason = 0;  // why the connection ended: 1-4 refusal reasons, 5 kicked, 6 dropped
  int askOnTimeout = 0;
  int pumpWaits = 1;
  int quitAllowed = 1, serverEnded = 0, exitConfirmed = 0;
  bool loginPending = false;
  bool allowTunnel = false;  // a plain CQVSocket never uses the HTTP tunnel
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

  bool receiveEnabled_ = true;
  bool receivePending_ = false;
  int dispatchDepth_ = 0;
  StreamReceiver receiver_;
  WaitSlots slots_;
  PayloadTransforms transforms_;
};
