// CQVSocket: connecting, closing, leaving and the reports of a connection's end.
#include "qv_socket_win.h"

#include <cstring>

#include "http_proxy_settings_win.h"
#include "lang_rsc_win.h"
#include "log_file.h"
#include "qvzip_win.h"
#include "socket_init_win.h"
#include "socks_settings_win.h"

int CQVSocket::socketVersionMajor_ = 0;

bool CQVSocket::SocketInit() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0 && WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
  socketVersionMajor_ = LOBYTE(data.wHighVersion);
  return true;
}

CQVSocket::CQVSocket() {
  receiver_.SetUncompressLoader(&QvZipUncompress);
  receiver_.SetTransforms(&transforms_);
  ResetState();
}

CQVSocket::~CQVSocket() {
  closing_ = true;
  worker_.Abandon();
  CloseSocket();
}

int CQVSocket::SetTimeout(int seconds) {
  int old = timeoutSeconds_;
  timeoutSeconds_ = seconds;
  return old;
}

void CQVSocket::SetPortOverride(int port, uint32_t companion) {
  portOverride_ = port;
  portCompanion_ = companion;
}

void CQVSocket::SetMessageBoxHandlers(TextBoxHandler text, StringBoxHandler stringId) {
  textHandler_ = text;
  stringHandler_ = stringId;
}

int CQVSocket::AbortConnect() {
  if (!worker_.running()) return 1;
  worker_.Abandon();
  return 0;
}

int CQVSocket::ConnectServer(const char* host, int port, int showErrorsNow) {
  if (busy_) return 0;
  Close();
  busy_ = true;
  reason = 0;
  const int savedShowErrors = showErrors;
  showErrors = showErrorsNow;
  auto finish = [&](int ok) {
    showErrors = savedShowErrors;
    busy_ = false;
    return ok;
  };

  const SocksSettings socks = ReadSocksSettings();
  if (portOverride_ == 0) {
    int p80 = P80Port(port);
    if (p80 > 0) SetPortOverride(p80, 0);
  }
  // A socket that allows tunnels asks the tunnel's configuration check first; a configured
  // tunnel replaces the SOCKS proxy for this connect.
  std::shared_ptr<CHttpTunnel> tunnel;
  if (allowTunnel) {
    tunnel = std::make_shared<CHttpTunnel>();
    const HttpTunnelConfig config = ReadHttpTunnelConfig();
    if (!tunnel->Configure(config)) {
      if (!config.why.empty()) TLOG("http tunnel: not used: %s", config.why.c_str());
      tunnel.reset();
    }
  }
  const bool viaProxy = !tunnel && UsesSocks(socks);
  const std::string target = viaProxy ? socks.server : std::string(host ? host : "");
  const int targetPort = viaProxy ? socks.port : (portOverride_ > 0 ? portOverride_ : port);

  bool started;
  if (tunnel) {
    started = worker_.StartWith([tunnel, target, targetPort](int* error) {
      in_addr a;
      if (!ResolveIPv4(target.c_str(), &a, error)) return INVALID_SOCKET;
      uint8_t address[4];
      std::memcpy(address, &a.s_addr, 4);
      SOCKET s = tunnel->Open(address, targetPort);
      if (s == INVALID_SOCKET) *error = tunnel->lastError() ? tunnel->lastError() : kErrProxyRefused;
      return s;
    });
  } else {
    started = worker_.Start(target, targetPort, viaProxy ? kErrProxyUnreachable : 0);
  }
  if (!started) {
    lastError = static_cast<int>(GetLastError());
    OnClose(lastError);
    return finish(0);
  }
  DWORD start = GetTickCount();
  while (worker_.state() == ConnectWorker::kRunning) {
    if (!WaitStep(&start, true)) {
      worker_.Abandon();
      OnClose(lastError);
      return finish(0);
    }
  }
  if (worker_.state() != ConnectWorker::kConnected) {
    lastError = worker_.error();
    TLOG("connect to %s:%d failed, error %d", target.c_str(), targetPort, lastError);
    if (tunnel) TLOG("http tunnel: %s", tunnel->cause().c_str());
    worker_.Abandon();
    OnClose(lastError);
    return finish(0);
  }
  SOCKET s = worker_.TakeSocket();
  worker_.Abandon();
  tunnel_ = tunnel;  // owns s when set
  if (!AttachConnected(s)) {
    lastError = WSAGetLastError();
    if (!tunnel_) closesocket(s);
    OnClose(lastError);
    return finish(0);
  }
  if (viaProxy) {
    std::unique_ptr<Handshake> h = MakeUserProxyHandshake(socks, host ? host : "", port, portOverride_);
    if (!h || !RunHandshake(*h)) {
      OnClose(lastError);
      return finish(0);
    }
  }
  if (portOverride_ > 0) {
    std::vector<uint8_t> header = BuildP80Header(static_cast<uint32_t>(port), portCompanion_);
    if (Send(header.data(), static_cast<int>(header.size())) != static_cast<int>(header.size())) {
      OnClose(lastError);
      return finish(0);
    }
  }
  return finish(1);
}

int CQVSocket::RunHandshake(Handshake& h) {
  // Between two exact reads a pending read notice must not take the proxy's next reply as
  // game messages: the ordinary receive stays off for the whole handshake.
  const bool wasEnabled = receiveEnabled_;
  receiveEnabled_ = false;
  const int ok = DriveHandshake(h);
  receiveEnabled_ = wasEnabled;
  if (receiveEnabled_ && receivePending_ && IsConnected()) {
    receivePending_ = false;
    PostReadNotice();
  }
  return ok;
}

int CQVSocket::DriveHandshake(Handshake& h) {
  auto fail = [&](const char* what) {
    lastError = cancelled ? kErrCancelled : kErrProxyRefused;
    TLOG("proxy handshake: %s failed in state %s", what, h.StateName());
    return 0;
  };
  HandshakeStep step = h.Next(nullptr, 0);
  std::vector<uint8_t> buf;
  for (;;) {
    switch (step.kind) {
      case HandshakeStep::kSend:
        if (Send(step.bytes.data(), static_cast<int>(step.bytes.size())) != static_cast<int>(step.bytes.size()))
          return fail("send");
        step = h.Next(nullptr, 0);
        break;
      case HandshakeStep::kReceive:
        buf.assign(step.count, 0);
        if (!ReceiveExact(buf.data(), static_cast<int>(step.count))) return fail("receive");
        step = h.Next(buf.data(), buf.size());
        break;
      case HandshakeStep::kDone:
        return 1;
      case HandshakeStep::kFailed:
        lastError = cancelled ? kErrCancelled : (step.error ? step.error : kErrProxyRefused);
        TLOG("proxy handshake refused in state %s: %s", h.StateName(), step.cause.c_str());
        return 0;
    }
  }
}

bool CQVSocket::AttachConnected(SOCKET s) {
  if (socketVersionMajor_ >= 2) {
    linger l = {1, 5};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
  }
  return Attach(s, kAllNotices);
}

void CQVSocket::ResetState() {
  lastError = kErrNeverConnected;
  cancelled = 0;
  slots_.Reset();
  receiveEnabled_ = true;
  receivePending_ = false;
  readNoticeQueued_ = false;
  receiver_.Reset();
  dispatchDepth_ = 0;
  loginPending = false;
  transforms_.Reset();
}

void CQVSocket::CloseTunnel() {
  if (!tunnel_) return;
  Detach();  // the tunnel closes the socket it handed over
  tunnel_->Close();
  tunnel_.reset();
}

void CQVSocket::Close() {
  UnregisterProcess();
  quitAllowed = 1;
  closing_ = true;
  worker_.Abandon();
  CloseTunnel();
  CloseSocket();
  ResetState();
  closing_ = false;
}

void CQVSocket::OnCloseNotice(int error) {
  if (error == 0 && receiveEnabled_) {
    // What the peer sent before closing is dispatched first: bytes still in the socket and
    // whole messages already read ahead.
    for (;;) {
      u_long readable = 0;
      if (!IsConnected() || !receiveEnabled_ || ioctlsocket(Handle(), FIONREAD, &readable) != 0) break;
      if (readable == 0 && !receiver_.HasWholeMessage()) break;
      const unsigned before = delivered_;
      OnReceive(0);
      u_long left = 0;
      if (!IsConnected() || ioctlsocket(Handle(), FIONREAD, &left) != 0) break;
      if (delivered_ == before && left >= readable) break;
    }
    if (!IsConnected()) return;  // a message handler or a receive failure ended it already
  }
  OnClose(error);
}

void CQVSocket::OnClose(int error) {
  quitAllowed = 1;
  lastError = error;
  if (closing_) return;
  const bool wasCancelled = cancelled != 0;
  Close();
  lastError = error;  // Close resets it; callers read why the connection ended
  if (wasCancelled) cancelled = 1;
  const UINT id = CloseErrorStringId(error);
  TLOG("connection ended, error %d", error);
  if (showErrors && !wasCancelled && id) ShowStringBox(id, MB_ICONEXCLAMATION);
}

void CQVSocket::OnServerDrop() {
  if (!IsConnected()) return;
  reason = 6;
  OnClose(kErrAlreadyReported);
}

void CQVSocket::Leave() {
  if (IsConnected()) {
    std::vector<uint8_t> bye = BuildMessage(0x202, nullptr, 0);
    Send(bye.data(), static_cast<int>(bye.size()));
    if (socketVersionMajor_ >= 2) {
      SOCKET s = Detach();
      u_long blocking = 0;
      ioctlsocket(s, FIONBIO, &blocking);
      closesocket(s);  // linger: up to 5 s for the peer to take the rest
    } else {
      Sleep(2000);
    }
  }
  Close();
}
