// CQVSocket: sending, receiving, waiting for replies and dispatching messages.
#include <cstring>
#include <new>

#include "app_win.h"
#include "log_file.h"
#include "qv_socket_win.h"
#include "qvzip_win.h"

int CQVSocket::WaitStep(DWORD* startTick, bool pump) {
  if (static_cast<int>((GetTickCount() - *startTick) / 1000) >= timeoutSeconds_) {
    if (!showErrors && !askOnTimeout) {
      lastError = kErrTimedOut;
      return 0;
    }
    if (ShowStringBox(kStrTimeoutQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      if (cancelFlag_) InterlockedExchange(cancelFlag_, 1);
      cancelled = 1;
      lastError = kErrTimedOut;
      return 0;
    }
    *startTick = GetTickCount();
  }
  if (cancelFlag_ && *cancelFlag_) {
    cancelled = 1;
    lastError = kErrCancelled;
    return 0;
  }
  if (!pump) {
    Sleep(10);
    return 1;
  }
  MSG msg;
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    winfx::App* app = winfx::App::Get();
    if (!app || !app->PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } else {
    Sleep(1);
  }
  return 1;
}

int CQVSocket::SendOnce(const void* buf, int size, int flags) {
  const char* bytes = static_cast<const char*>(buf);
  return tunnel_ ? tunnel_->Send(bytes, size, flags) : send(Handle(), bytes, size, flags);
}

int CQVSocket::Send(const void* buf, int size, int flags) {
  if (!IsConnected()) {
    WSASetLastError(WSAENOTCONN);
    return SOCKET_ERROR;
  }
  if (sending_) {
    // Another send of this socket is waiting in a pumped loop below: its bytes must not be
    // interleaved with ours.
    WSASetLastError(WSAEINPROGRESS);
    return SOCKET_ERROR;
  }
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  std::unique_ptr<uint8_t[]> copy;
  if (transforms_.sendActive() && size > 0) {
    copy.reset(new (std::nothrow) uint8_t[size]);
    if (!copy) {
      OnClose(kErrAlreadyReported);
      return 0;
    }
    std::memcpy(copy.get(), buf, size);
    transforms_.ApplySend(copy.get(), size);
    p = copy.get();
  }
  sending_ = true;
  int sent = 0;
  DWORD start = GetTickCount();
  while (sent < size) {
    if (!IsConnected()) break;
    int n = SendOnce(p + sent, size - sent, flags);
    if (n == SOCKET_ERROR) {
      int e = WSAGetLastError();
      if (e != WSAEWOULDBLOCK) {
        lastError = e;
        break;
      }
      if (!WaitStep(&start, pumpWaits != 0)) break;
      continue;
    }
    sent += n;
    start = GetTickCount();
  }
  sending_ = false;
  if (sent < size) {
    WSASetLastError(lastError);
    return SOCKET_ERROR;
  }
  return sent;
}

int CQVSocket::Receive(void* buf, int size, int flags) {
  if (!IsConnected()) {
    WSASetLastError(WSAENOTCONN);
    return SOCKET_ERROR;
  }
  int n = recv(Handle(), static_cast<char*>(buf), size, flags);
  if (n > 0) transforms_.ApplyReceive(static_cast<uint8_t*>(buf), static_cast<size_t>(n));
  return n;
}

int CQVSocket::ReceiveExact(void* buf, int count, int flags) {
  const bool wasEnabled = receiveEnabled_;
  receiveEnabled_ = false;
  // Bytes read ahead for messages come first: they are the next bytes of the stream.
  int got = static_cast<int>(receiver_.TakeAhead(static_cast<uint8_t*>(buf), count > 0 ? count : 0));
  int ok = 1;
  DWORD start = GetTickCount();
  while (got < count) {
    if (!IsConnected() || !WaitStep(&start, true)) {
      ok = 0;
      break;
    }
    if (!IsConnected()) {
      ok = 0;
      break;
    }
    int n = Receive(static_cast<char*>(buf) + got, count - got, flags);
    if (n > 0) {
      got += n;
      continue;
    }
    if (n == 0) {
      lastError = WSAECONNRESET;
      ok = 0;
      break;
    }
    int e = WSAGetLastError();
    if (e == WSAEWOULDBLOCK || e == WSAEINPROGRESS) continue;
    lastError = e;
    ok = 0;
    break;
  }
  receiveEnabled_ = wasEnabled;
  if (receiveEnabled_ && receivePending_ && IsConnected()) {
    receivePending_ = false;
    PostReadNotice();
  }
  return ok;
}

void CQVSocket::PostReadNotice() {
  // Re-selecting makes Winsock post a read notice when bytes are waiting in the socket; bytes
  // already read ahead need a notice of our own. The caller's stack unwinds before either is
  // handled.
  ReArmNotices();
  if (receiver_.ahead() && !readNoticeQueued_) readNoticeQueued_ = PostNotice(FD_READ);
}

void CQVSocket::DisableReceive() {
  receiveEnabled_ = false;
  AsyncSelect(0);
}

void CQVSocket::EnableReceive() {
  receiveEnabled_ = true;
  if (!IsConnected()) return;
  AsyncSelect(kAllNotices);
  if (receivePending_) {
    receivePending_ = false;
    OnReceive(0);
  }
}

void CQVSocket::ReArmNotices() {
  AsyncSelect(0);
  AsyncSelect(kAllNotices);
}

void CQVSocket::OnReceive(int error) {
  lastError = error;
  if (error) {
    OnClose(error);
    return;
  }
  readNoticeQueued_ = false;
  if (!receiveEnabled_) {
    receivePending_ = true;
    return;
  }
  if (!IsConnected()) return;
  // Reads take what is there in large chunks; the receiver cuts the messages out of them and
  // runs the receive transform over each message's bytes as it takes them. No readable-count
  // query first: a read that finds nothing says so (would-block), and under Wine each query
  // costs as much as a read.
  // One read per notice: when bytes remain in the socket, Winsock sends the next notice, so
  // window messages keep their turn during a flood.
  int readError = 0;
  bool readDone = false;
  StreamReceiver::ReadFn read = [&](uint8_t* p, size_t n) -> long {
    if (readDone) return StreamReceiver::kWouldBlock;
    readDone = true;
    int got = recv(Handle(), reinterpret_cast<char*>(p), static_cast<int>(n), 0);
    if (got > 0) return got;
    if (got == 0) return 0;
    readError = WSAGetLastError();
    return (readError == WSAEWOULDBLOCK || readError == WSAEINPROGRESS) ? StreamReceiver::kWouldBlock
                                                                        : StreamReceiver::kReadError;
  };
  for (;;) {
    Message m;
    switch (receiver_.Pump(read, &m)) {
      case StreamReceiver::Status::kNeedMore: return;
      case StreamReceiver::Status::kMessage: break;
      case StreamReceiver::Status::kPeerClosed:
        TLOG("server closed the connection");
        OnClose(0);  // a graceful end sets no platform error; a stale one must not be reported
        return;
      case StreamReceiver::Status::kReadError: OnClose(readError); return;
      case StreamReceiver::Status::kNoMemory:
        TLOG("out of memory for a received message of %u bytes", ReadLe32(receiver_.lastHeader() + 4));
        OnClose(lastError);
        return;
      case StreamReceiver::Status::kTooLarge:
        TLOG("received header claims a message too large to hold; connection ended");
        OnClose(lastError);
        return;
      case StreamReceiver::Status::kDecompress:
        TLOG("compressed message 0x%08X dropped: %s", ReadLe32(receiver_.lastHeader()),
             DecompressResultText(receiver_.decompressResult()));
        OnClose(lastError);
        return;
    }
    // A handler that waits for a reply pumps window messages: whole messages already read
    // ahead must reach it through a read notice, since the socket has no more to signal.
    // (After 0x160 the next header cannot be judged before the new transform is installed.)
    if (!readNoticeQueued_ && receiver_.ahead() &&
        (m.id() == kMsgPayloadTransform || receiver_.HasWholeMessage()))
      readNoticeQueued_ = PostNotice(FD_READ);
    Deliver(&m);
    receiver_.Recycle(&m);
    if (!IsConnected()) return;
    if (!receiveEnabled_) {
      // A handler turned receiving off: what was read ahead waits for EnableReceive.
      if (receiver_.ahead()) receivePending_ = true;
      return;
    }
  }
}

void CQVSocket::Deliver(Message* m) {
  ++delivered_;
  if (slots_.Offer(m)) return;
  ++dispatchDepth_;
  try {
    OnMessage(*m);
  } catch (...) {
    TLOG("exception escaped the handler of message 0x%08X: ending", m->id());
    TerminateProcess(GetCurrentProcess(), 0);
  }
  if (dispatchDepth_ > 0) --dispatchDepth_;
}

int CQVSocket::OnMessage(const Message& m) {
  switch (m.id()) {
    case kMsgPayloadTransform: {
      std::string why;
      if (!transforms_.Install(m.body(), m.bodySize(), &why)) {
        TLOG("payload transform refused: %s; connection ended", why.c_str());
        OnClose(lastError);
      }
      return 1;
    }
    default: {
      const int handled = DispatchTableNotice(m);
      return handled < 0 ? 0 : handled;
    }
  }
}

int CQVSocket::SendMsg(const uint8_t* msg, ReplyTo reply, uint32_t replyId) {
  if (!IsConnected() || loginPending) return 0;
  uint32_t requestId = 0;
  if (msg) {
    MsgHeader h;
    ParseHeader(msg, kLongHeaderSize, &h);
    requestId = h.id;
    if (h.WholeSize() > kMaxSendSize) {
      TLOG("message 0x%08X of %llu bytes not sent: larger than %u", h.id,
           static_cast<unsigned long long>(h.WholeSize()), static_cast<unsigned>(kMaxSendSize));
      ShowStringBox(kStrMessageTooLarge, MB_ICONINFORMATION);
      return 0;
    }
    const int size = static_cast<int>(h.WholeSize());
    if (Send(msg, size) != size) return 0;
  }
  if (reply.kind == ReplyTo::kNone) return 1;
  if (!replyId) replyId = requestId | MSG_LONG_HEADER;
  const bool keep = reply.kind == ReplyTo::kKeep;
  const int slot = slots_.Acquire(replyId, keep);
  if (slot < 0) {
    TLOG("no free wait slot for 0x%08X: connection ended", replyId);
    OnClose(lastError);
    return 0;
  }
  const bool login = requestId == 256 || requestId == 512;
  if (login) loginPending = true;
  DWORD start = GetTickCount();
  while (!slots_[slot].arrived) {
    if (!IsConnected() || !WaitStep(&start, true)) {
      slots_.Release(slot);
      if (login) loginPending = false;  // a failed login wait must not block every later request
      if (keep && IsConnected()) OnClose(lastError);
      WSASetLastError(kErrWaitFailed);
      return 0;
    }
  }
  std::unique_ptr<Message> got = std::move(slots_[slot].reply);
  slots_.Release(slot);
  if (keep && reply.keep) *reply.keep = std::move(got);
  if (login) loginPending = false;
  return 1;
}
