#include "http_tunnel_win.h"

#include <ws2tcpip.h>

#include <utility>

#include "blocking_handshake_win.h"
#include "handshake.h"
#include "http_tunnel.h"
#include "ipv4.h"
#include "response_header.h"

bool CHttpTunnel::Configure(const HttpTunnelConfig& config) {
  Close();
  config_ = config;
  serverAddress_ = config.serverAddress;
  serverPort_ = config.serverPort;
  return config_.configured;
}

void CHttpTunnel::CloseOne(SOCKET* s) {
  if (*s != INVALID_SOCKET) closesocket(*s);
  *s = INVALID_SOCKET;
}

void CHttpTunnel::Close() {
  CloseOne(&sendSocket_);
  CloseOne(&receiveSocket_);
  CloseOne(&connectSocket_);
  connectMode_ = false;
  serial_.clear();
  routeLine_.clear();
  serverAddress_ = config_.serverAddress;
  serverPort_ = config_.serverPort;
  lastError_ = 0;
  cause_.clear();
}

bool CHttpTunnel::Fail(int error, std::string cause) {
  lastError_ = error;
  cause_ = std::move(cause);
  return false;
}

SOCKET CHttpTunnel::Connect(const std::string& dotted, int port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(port));
  if (inet_pton(AF_INET, dotted.c_str(), &to.sin_addr) != 1) {
    Fail(WSAEINVAL, "not a dotted address: " + dotted);
    return INVALID_SOCKET;
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    Fail(WSAGetLastError(), "no socket");
    return INVALID_SOCKET;
  }
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == SOCKET_ERROR) {
    const int error = WSAGetLastError();
    closesocket(s);
    Fail(error, "cannot reach " + dotted + ":" + std::to_string(port) + ", error " + std::to_string(error));
    return INVALID_SOCKET;
  }
  return s;
}

bool CHttpTunnel::SendAll(SOCKET s, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const int n = send(s, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
    if (n == SOCKET_ERROR) return Fail(WSAGetLastError(), "request send failed");
    done += static_cast<size_t>(n);
  }
  return true;
}

bool CHttpTunnel::ReadHeader(SOCKET s, std::string* header) {
  ResponseHeaderReader reader;
  char buf[4];
  while (reader.status() == ResponseHeaderReader::kNeedMore) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval tv{kHeaderTimeoutSeconds, 0};
    const int ready = select(0, &readable, nullptr, nullptr, &tv);
    if (ready == SOCKET_ERROR) return Fail(WSAGetLastError(), "wait for the response header failed");
    if (ready == 0) return Fail(WSAETIMEDOUT, "no response header within 60 seconds");
    const int got = recv(s, buf, static_cast<int>(reader.Want()), 0);
    if (got == SOCKET_ERROR) return Fail(WSAGetLastError(), "response header read failed");
    if (reader.Feed(buf, static_cast<size_t>(got)) == ResponseHeaderReader::kFailed)
      return Fail(got == 0 ? WSAECONNRESET : kProxyHandshakeFailed, reader.cause());
  }
  *header = reader.header();
  return true;
}

int CHttpTunnel::Get(const uint8_t gameAddress[4], int gamePort) {
  CloseOne(&receiveSocket_);
  const bool viaProxy = config_.useProxy;
  SOCKET s = viaProxy ? Connect(config_.proxyAddress, config_.proxyPort) : Connect(serverAddress_, serverPort_);
  if (s == INVALID_SOCKET) return 0;
  receiveSocket_ = s;
  const std::string request =
      BuildTunnelGet(gameAddress, gamePort, config_.hostText, routeLine_, config_.authLine, viaProxy);
  if (!SendAll(s, request)) {
    CloseOne(&receiveSocket_);
    return 0;
  }
  for (;;) {
    std::string header;
    if (!ReadHeader(s, &header)) {
      CloseOne(&receiveSocket_);
      return 0;
    }
    const TunnelGetAnswer answer = ReadTunnelGetAnswer(header);
    if (answer.routeSet) routeLine_ = answer.routeLine;
    switch (answer.kind) {
      case TunnelGetAnswer::kContinue:
        continue;
      case TunnelGetAnswer::kSerial:
        serial_ = answer.serial;
        return 1;
      case TunnelGetAnswer::kRedirect:
        serverAddress_ = answer.address;
        serverPort_ = answer.port;
        CloseOne(&receiveSocket_);
        return 2;
      case TunnelGetAnswer::kFailed:
        Fail(kProxyHandshakeFailed, answer.cause);
        CloseOne(&receiveSocket_);
        return 0;
    }
  }
}

bool CHttpTunnel::Post() {
  CloseOne(&sendSocket_);
  const bool viaProxy = config_.useProxy;
  SOCKET s = viaProxy ? Connect(config_.proxyAddress, config_.proxyPort) : Connect(serverAddress_, serverPort_);
  if (s == INVALID_SOCKET) return false;
  sendSocket_ = s;
  if (!SendAll(s, BuildTunnelPost(serial_, config_.hostText, config_.authLine, viaProxy))) {
    CloseOne(&sendSocket_);
    return false;
  }
  // From here the owner's thread writes the body; it must never block there.
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  return true;
}

SOCKET CHttpTunnel::Open(const uint8_t gameAddress[4], int gamePort) {
  if (!config_.configured) {
    Fail(WSAEINVAL, "no tunnel configured");
    return INVALID_SOCKET;
  }
  const std::string game = std::to_string(gameAddress[0]) + "." + std::to_string(gameAddress[1]) + "." +
                           std::to_string(gameAddress[2]) + "." + std::to_string(gameAddress[3]);
  if (config_.useProxy) {
    BlockingOutcome outcome;
    SOCKET s = OpenHttpConnectTunnel(config_.proxyAddress, config_.proxyPort, game, gamePort, config_.authLine,
                                     kHeaderTimeoutSeconds, &outcome);
    if (s != INVALID_SOCKET) {
      connectSocket_ = s;
      connectMode_ = true;
      return s;
    }
    Fail(outcome.error, "CONNECT refused: " + outcome.cause);
  }
  for (int attempt = 0; attempt < kMaxTries; ++attempt) {
    const int got = Get(gameAddress, gamePort);
    if (got == 0) return INVALID_SOCKET;
    if (got == 1) {
      if (!Post()) {
        CloseOne(&receiveSocket_);
        return INVALID_SOCKET;
      }
      return receiveSocket_;
    }
  }
  Fail(kProxyHandshakeFailed, "more than three redirections");
  return INVALID_SOCKET;
}

int CHttpTunnel::Send(const char* buf, int n, int flags) {
  SOCKET s = connectMode_ ? connectSocket_ : sendSocket_;
  if (s == INVALID_SOCKET) {
    WSASetLastError(WSAENOTCONN);
    return SOCKET_ERROR;
  }
  return send(s, buf, n, flags);
}
