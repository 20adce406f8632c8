// The HTTP tunnel of one socket: a CONNECT through the user's HTTP proxy, or the GET/POST
// pair to the tunnel server's "/default.asp" (straight or through the proxy). Open runs on
// the connect worker's thread with blocking sockets; Send and Close on the owner's thread
// once Open has handed its socket over.
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <string>

#include "http_proxy_settings.h"

class CHttpTunnel {
 public:
  static constexpr int kHeaderTimeoutSeconds = 60;
  static constexpr int kMaxTries = 4;  // the first GET and up to three redirections

  CHttpTunnel() = default;
  ~CHttpTunnel() { Close(); }
  CHttpTunnel(const CHttpTunnel&) = delete;
  CHttpTunnel& operator=(const CHttpTunnel&) = delete;

  // The configuration check's result; true when a tunnel is to be used.
  bool Configure(const HttpTunnelConfig& config);
  bool configured() const { return config_.configured; }

  // Opens the tunnel towards the game server; the socket that delivers the server's bytes
  // (CONNECT or GET socket), or INVALID_SOCKET with lastError() and cause() set.
  SOCKET Open(const uint8_t gameAddress[4], int gamePort);

  // One platform send on the CONNECT socket in CONNECT mode, else on the POST socket
  // (non-blocking once open: WSAEWOULDBLOCK asks the caller to wait).
  int Send(const char* buf, int n, int flags);
  // Closes all three sockets and forgets everything but the configuration.
  void Close();

  bool connectMode() const { return connectMode_; }
  int lastError() const { return lastError_; }
  const std::string& cause() const { return cause_; }
  const std::string& serial() const { return serial_; }
  const std::string& routeLine() const { return routeLine_; }
  // Where the GET/POST pair goes: the proxy when one is in use, else the tunnel server.
  const std::string& serverAddress() const { return serverAddress_; }
  int serverPort() const { return serverPort_; }

 private:
  SOCKET Connect(const std::string& dotted, int port);
  bool SendAll(SOCKET s, const std::string& bytes);
  bool ReadHeader(SOCKET s, std::string* header);
  // 1: serial number kept; 2: redirected; 0: failed.
  int Get(const uint8_t gameAddress[4], int gamePort);
  bool Post();
  bool Fail(int error, std::string cause);
  static void CloseOne(SOCKET* s);

  HttpTunnelConfig config_;
  std::string serverAddress_;  // the tunnel server, changed by redirections
  int serverPort_ = 0;
  SOCKET sendSocket_ = INVALID_SOCKET;
  SOCKET receiveSocket_ = INVALID_SOCKET;
  SOCKET connectSocket_ = INVALID_SOCKET;
  bool connectMode_ = false;
  std::string serial_;
  std::string routeLine_;
  int lastError_ = 0;
  std::string cause_;
};
