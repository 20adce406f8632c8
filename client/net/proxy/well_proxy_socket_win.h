// CWellProxySocket: the socket the table client connects with. Each connect decides
// between the direct path and the relay proxy (optionally on to the port-80 service) and
// falls back to the direct path when the relay fails; every step goes to "WellProxy.log".
#pragma once

#include <memory>

#include "qv_socket_win.h"
#include "well_proxy_log.h"
#include "well_proxy_route.h"

class CWellProxySocket : public CQVSocket {
 public:
  // Reads the settings once: share folder, relay port, firewall-bypass switch, other-proxy
  // switch, relay credentials, diagnostics (opens the log when "log" > 0); then allows tunnels.
  CWellProxySocket();
  explicit CWellProxySocket(const WellProxySettings& settings);
  ~CWellProxySocket() override;

  int ConnectServer(const char* host, int port, int showErrors) override;
  // Keeps the socket's cancelled flag as the user-cancelled mark, then closes.
  void Close() override;
  void OnClose(int error) override;

  const WellProxySettings& settings() const { return settings_; }
  bool userCancelled() const { return userCancelled_; }

 private:
  class Route;  // the route's view of this socket
  void Init();

  WellProxySettings settings_;
  WellProxyLog log_;
  bool userCancelled_ = false;
};
