// An event-driven stream socket: Winsock readiness notices (WSAAsyncSelect) arrive as window
// messages through one hidden notice window per thread and are turned into virtual calls on
// the socket object, on the thread that attached it.
#pragma once

#include <winsock2.h>
#include <windows.h>

namespace winfx {

class AsyncSocket {
 public:
  static constexpr long kAllNotices = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

  AsyncSocket() = default;
  virtual ~AsyncSocket();
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  // Takes ownership of a connected handle and asks for `notices`; false (handle untouched)
  // when the notice window or the selection fails.
  bool Attach(SOCKET s, long notices = kAllNotices);
  // Stops the notices and gives the handle back without closing it.
  SOCKET Detach();
  // Changes which notices arrive (0: none).
  bool AsyncSelect(long notices);
  // Stops the notices and closes the handle.
  void CloseSocket();
  SOCKET Handle() const { return socket_; }

  // Notice handlers, called on the attaching thread's message loop; error is the notice's.
  virtual void OnReceive(int /*error*/) {}
  virtual void OnSend(int /*error*/) {}
  virtual void OnOutOfBand(int /*error*/) {}
  virtual void OnAccept(int /*error*/) {}
  virtual void OnConnect(int /*error*/) {}
  virtual void OnClose(int /*error*/) {}
  // The peer closed (FD_CLOSE); bytes it sent before may still be unread. Calls OnClose.
  virtual void OnCloseNotice(int error) { OnClose(error); }

  // Delivers a notice as if Winsock had sent it (a read notice replayed later, for instance).
  void Notify(long event, int error);
  // Queues a notice behind the messages already waiting, as Winsock would.
  bool PostNotice(long event);

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace winfx
