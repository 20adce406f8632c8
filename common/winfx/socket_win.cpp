#include "socket_win.h"

#include <unordered_map>

#include "wnd_win.h"

namespace winfx {

namespace {

// Each attachment gets its own notice message from this range, so that a notice still queued
// for a closed socket never reaches a new socket that was given the same handle number.
constexpr UINT kFirstNotice = WM_APP + 0x400, kNoticeCount = 0x3000;
const char kNoticeClass[] = "winfx.SocketNotice";

// One message-only window per thread routes notices to the socket attached for a handle.
class NoticeWnd : public Wnd {
 public:
  struct Entry {
    AsyncSocket* socket;
    UINT message;
  };

  static NoticeWnd* ForThisThread() {
    static thread_local NoticeWnd* wnd = nullptr;
    if (!wnd) {
      auto* w = new NoticeWnd;
      if (!RegisterWindowClass(kNoticeClass, 0) || !w->Create(0, kNoticeClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE)) {
        delete w;
        return nullptr;
      }
      wnd = w;
    }
    return wnd;
  }

  UINT NextMessage() {
    next_ = (next_ + 1) % kNoticeCount;
    return kFirstNotice + next_;
  }

  std::unordered_map<SOCKET, Entry> sockets_;

 protected:
  LRESULT DefaultProc(UINT message, WPARAM wp, LPARAM lp) override {
    if (message < kFirstNotice || message >= kFirstNotice + kNoticeCount) return Wnd::DefaultProc(message, wp, lp);
    auto it = sockets_.find(static_cast<SOCKET>(wp));
    if (it != sockets_.end() && it->second.message == message)
      it->second.socket->Notify(WSAGETSELECTEVENT(lp), WSAGETSELECTERROR(lp));
    return 0;
  }

 private:
  UINT next_ = 0;
};

}  // namespace

AsyncSocket::~AsyncSocket() { CloseSocket(); }

bool AsyncSocket::Attach(SOCKET s, long notices) {
  NoticeWnd* wnd = NoticeWnd::ForThisThread();
  if (!wnd) return false;
  const UINT message = wnd->NextMessage();
  if (WSAAsyncSelect(s, wnd->Handle(), message, notices) == SOCKET_ERROR) return false;
  socket_ = s;
  wnd->sockets_[s] = {this, message};
  return true;
}

bool AsyncSocket::AsyncSelect(long notices) {
  NoticeWnd* wnd = NoticeWnd::ForThisThread();
  if (!wnd || socket_ == INVALID_SOCKET) return false;
  auto it = wnd->sockets_.find(socket_);
  if (it == wnd->sockets_.end()) return false;
  return WSAAsyncSelect(socket_, wnd->Handle(), notices ? it->second.message : 0, notices) != SOCKET_ERROR;
}

SOCKET AsyncSocket::Detach() {
  SOCKET s = socket_;
  if (s == INVALID_SOCKET) return s;
  AsyncSelect(0);
  if (NoticeWnd* wnd = NoticeWnd::ForThisThread()) wnd->sockets_.erase(s);
  socket_ = INVALID_SOCKET;
  return s;
}

void AsyncSocket::CloseSocket() {
  SOCKET s = Detach();
  if (s != INVALID_SOCKET) closesocket(s);
}

bool AsyncSocket::PostNotice(long event) {
  NoticeWnd* wnd = NoticeWnd::ForThisThread();
  if (!wnd || socket_ == INVALID_SOCKET) return false;
  auto it = wnd->sockets_.find(socket_);
  if (it == wnd->sockets_.end()) return false;
  return PostMessageA(wnd->Handle(), it->second.message, static_cast<WPARAM>(socket_), WSAMAKESELECTREPLY(event, 0)) !=
         FALSE;
}

void AsyncSocket::Notify(long event, int error) {
  switch (event) {
    case FD_READ: OnReceive(error); break;
    case FD_WRITE: OnSend(error); break;
    case FD_OOB: OnOutOfBand(error); break;
    case FD_ACCEPT: OnAccept(error); break;
    case FD_CONNECT: OnConnect(error); break;
    case FD_CLOSE: OnCloseNotice(error); break;
  }
}

}  // namespace winfx
