// The user's SOCKS proxy settings (registry "Software\Qorvan\Game\Share\Proxy").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "handshake.h"

struct SocksSettings {
  bool enabled = false;
  std::string server;  // at most 39 characters (40 bytes with the terminator)
  int port = 0;
  int version = 0;     // 4, 5, or 1 (HTTP proxy: the tunnel's business)
  std::string user;    // at most 63 characters
  std::string password;
};

// The values as found in the registry; absent ones are empty optionals.
struct SocksRegistryValues {
  std::optional<uint32_t> proxyEnable;
  std::optional<std::string> server;
  std::optional<uint32_t> port;
  std::optional<uint32_t> version;
  std::optional<std::string> user;
  std::optional<std::string> password;
};

// Any of "ProxyEnable", "SocksServer", "SocksPort", "SocksVersion" missing, the proxy off,
// the server empty, the port 0 (or beyond 65535), or a version other than 1, 4, 5: all
// cleared. Otherwise on, with user name and password when present.
SocksSettings SocksSettingsFrom(const SocksRegistryValues& values);

// Whether the socket runs a SOCKS handshake for these settings (versions 4 and 5).
bool UsesSocks(const SocksSettings& settings);

// The handshake for the user's proxy towards host:port (port override applied), or
// nullptr when the settings name no SOCKS proxy. logonName goes into SOCKS4 requests.
std::unique_ptr<Handshake> MakeUserProxyHandshake(const SocksSettings& settings, const std::string& host,
                                                  int port, int portOverride, const std::string& logonName);
