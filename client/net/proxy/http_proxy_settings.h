// The HTTP proxy settings that carry the tunnel: the configuration check over the values
// of "Software\Qorvan\Game\Share\Proxy" and the system's "Internet Settings".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// "ProxyServer" of the system settings: a dotted IPv4 host, a colon, a port (1-65535).
// The per-protocol form ("http=1.2.3.4:80;...") has no dotted address before its first
// colon and is refused, as is anything else.
bool ParseSystemProxyServer(const std::string& value, std::string* dottedHost, int* port);

struct HttpProxyRegistryValues {
  std::optional<uint32_t> proxyEnable;
  std::optional<uint32_t> socksVersion;
  std::optional<uint32_t> httpProxyType;
  std::optional<std::string> transServer;
  std::optional<uint32_t> transServerPort;
  std::optional<std::string> httpProxyServer;
  std::optional<uint32_t> httpProxyPort;
  std::optional<std::string> httpProxyUser;
  std::optional<std::string> httpProxyPass;
};

struct SystemProxyValues {
  bool enableExists = false;  // "ProxyEnable" present (its value is not consulted)
  std::optional<std::string> proxyServer;
};

struct HttpTunnelConfig {
  bool configured = false;      // a tunnel is to be used for this connect
  std::string serverAddress;    // tunnel server, dotted
  int serverPort = 0;
  std::string hostText;         // "a.b.c.d" when the port is 80, else "a.b.c.d:port"
  bool useProxy = false;
  std::string proxyAddress;     // dotted
  int proxyPort = 0;
  bool useSystemProxy = false;
  std::string authLine;         // "Proxy-Authorization: Basic ..." or ""
  std::string why;              // why no tunnel, for the log
};

// Name to dotted IPv4 (dotted text is taken as it is); false when it does not resolve.
using Resolver = std::function<bool(const std::string& name, std::string* dotted)>;

HttpTunnelConfig HttpTunnelConfigFrom(const HttpProxyRegistryValues& values, const SystemProxyValues& system,
                                      const Resolver& resolve);
