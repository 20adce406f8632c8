// The route decision of the relay-capable socket: straight to the game server, through
// the relay proxy (SOCKS5 with the relay's credentials), optionally on to the port-80
// service, and back to the direct path when the relay fails. Every step is logged to
// "WellProxy.log".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "handshake.h"
#include "well_proxy_log.h"

// Read once per socket object.
struct WellProxySettings {
  std::string shareFolder;      // "Path" with a trailing backslash, or ""
  int relayPort = 80;           // "Port" of [WellProxy] in the language file
  bool firewallBypass = false;  // "Use80PortSvr"
  bool otherProxy = false;      // "ProxyEnable" of the user's proxy settings
  std::string wellUser;         // "WellUser", at most 63 characters
  std::string wellPwd;          // "WellPwd", at most 63 characters
  long log = -1;                // [Debug] "log" of WellProxy.dat: > 0 opens the log
  bool scrambleNames = true;    // [Debug] "Encrypt" other than 0 (or absent)
};

// The two settings files, by plain names (the route scrambles "WellProxy.dat" names).
class WellProxyFiles {
 public:
  virtual ~WellProxyFiles() = default;
  // Key of section "WellProxy" in the language file ("80PortIP", "1" ... "499").
  virtual std::optional<std::string> LangRscWellProxy(const std::string& key) = 0;
  // "WellProxy.dat", names exactly as written in the file.
  virtual std::optional<std::string> Dat(const std::string& section, const std::string& key) = 0;
  virtual bool WriteDat(const std::string& section, const std::string& key, const std::string& value) = 0;
};

// What the route needs from the socket it decides for.
class RelayConnection {
 public:
  virtual ~RelayConnection() = default;
  // The plain socket's own connect (proxy, port override and header as it does them).
  virtual bool ConnectServer(const std::string& host, int port, bool showErrors) = 0;
  // Runs a handshake over the connection just made.
  virtual bool RunHandshake(Handshake& handshake) = 0;
  virtual void Close() = 0;
  // Message 0x663, short header, length 8: the game port and the companion word; no wait.
  virtual bool SendPortHeader(uint32_t gamePort, uint32_t companion) = 0;
  // The user-cancelled mark (the socket's cancelled flag as of its last close).
  virtual bool UserCancelled() const = 0;
  virtual void ClearOutsideCancel() = 0;
  // -1: no port-80 lookup and no header in the socket's own connect; 0: none set.
  virtual void SetPortOverride(int port, uint32_t companion) = 0;
  virtual bool ShowErrors() const = 0;
  virtual void SetShowErrors(bool show) = 0;
  virtual int SetTimeout(int seconds) = 0;  // returns the previous value
  // The port-80 service port for a game port (language file), 0 for none.
  virtual int P80Port(int gamePort) = 0;
};

class WellProxyRoute {
 public:
  WellProxyRoute(const WellProxySettings& settings, WellProxyFiles& files, RelayConnection& connection,
                 WellProxyLog& log)
      : settings_(settings), files_(files), connection_(connection), log_(log) {}

  // The decision; 1 connected (directly or through the relay), 0 failed or cancelled.
  int ConnectServer(const std::string& host, int port, bool showErrors);

 private:
  int Direct(const std::string& host, int port, bool showErrors);
  int Relay(const std::string& relayAddress, const std::string& host, int port, bool showErrors, bool header);
  int FallBack(const std::string& host, int port, bool showErrors, int oldTimeout);
  bool RelayEnabled();
  bool RelayOnly(const std::string& host, int port);
  std::string Name(const char* plain) const;

  const WellProxySettings& settings_;
  WellProxyFiles& files_;
  RelayConnection& connection_;
  WellProxyLog& log_;
};
