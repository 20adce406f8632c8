#include "socket_win.h"

#include <unordered_map>

#include "wnd_win.h"

namespace winfx {

namespace {

constexpr UINT kSocketNotice = WM_APP + 0x3F0;
const char kNoticeClass[] = "winfx.SocketNotice";

// One message-only window per thread routes notices to the socket attached for a handle.
class NoticeWnd : public Wnd {
 public:
  static NoticeWnd* ForThisThread() {
    static thread_local NoticeWnd* wnd = nullptr;
    if (!wnd) {
      auto* w = new NoticeWnd;
      if (!RegisterWindowClass(kNoticeClass, 0) ||
          !w->Create(0, kNoticeClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE)) {
        delete w;
        return nullptr;
      }
      wnd = w;
    }
    return wnd;
  }

  NoticeWnd() {
    On(kSocketNotice, [this](WPARAM wp, LPARAM lp) {
      auto it = sockets_.find(static_cast<SOCKET>(wp));
      // A notice queued before the socket went away finds nobody.
      if (it != sockets_.end()) it->second->Notify(WSAGETSELECTEVENT(lp), WSAGETSELECTERROR(lp));
      return LRESULT(0);
    });
  }

  std::unordered_map<SOCKET, AsyncSocket*> sockets_;
};

}  // namespace

AsyncSocket::~AsyncSocket() { CloseSocket(); }

bool AsyncSocket::Attach(SOCKET s, long notices) {
  NoticeWnd* wnd = NoticeWnd::ForThisThread();
  if (!wnd) return false;
  if (WSAAsyncSelect(s, wnd->Handle(), kSocketNotice, notices) == SOCKET_ERROR) return false;
  socket_ = s;
  wnd->sockets_[s] = this;
  return true;
}

bool AsyncSocket::AsyncSelect(long notices) {
  NoticeWnd* wnd = NoticeWnd::ForThisThread();
  if (!wnd || socket_ == INVALID_SOCKET) return false;
  return WSAAsyncSelect(socket_, wnd->Handle(), notices ? kSocketNotice : 0, notices) != SOCKET_ERROR;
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
  return PostMessageA(wnd->Handle(), kSocketNotice, static_cast<WPARAM>(socket_), WSAMAKESELECTREPLY(event, 0)) != FALSE;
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
