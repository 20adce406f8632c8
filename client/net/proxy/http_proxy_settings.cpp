#include "http_proxy_settings.h"

#include "http_connect.h"
#include "ipv4.h"

bool ParseSystemProxyServer(const std::string& value, std::string* dottedHost, int* port) {
  const size_t colon = value.find(':');
  if (colon == std::string::npos) return false;
  const std::string host = value.substr(0, colon);
  uint8_t address[4];
  if (!ParseDottedIPv4(host, address)) return false;
  const std::string digits = value.substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return false;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 65535) return false;
  *dottedHost = host;
  *port = number;
  return true;
}

namespace {

HttpTunnelConfig NoTunnel(HttpTunnelConfig config, const char* why) {
  config.configured = false;
  config.why = why;
  return config;
}

std::string HostText(const std::string& address, int port) {
  return port == 80 ? address : address + ":" + std::to_string(port);
}

}  // namespace

HttpTunnelConfig HttpTunnelConfigFrom(const HttpProxyRegistryValues& v, const SystemProxyValues& system,
                                      const Resolver& resolve) {
  HttpTunnelConfig config;
  if (!v.proxyEnable || *v.proxyEnable != 1 || !v.socksVersion || *v.socksVersion != 1) {
    return NoTunnel(config, "no HTTP proxy selected");
  }
  // Whatever the type: credentials give the authorisation line.
  if (v.httpProxyUser && v.httpProxyPass) config.authLine = BasicAuthorizationLine(*v.httpProxyUser, *v.httpProxyPass);
  if (!v.httpProxyType) return NoTunnel(config, "no HttpProxyType");
  const uint32_t type = *v.httpProxyType;
  if (type > 2) return NoTunnel(config, "unknown HttpProxyType");
  if (!v.transServer || v.transServer->empty() || !v.transServerPort || *v.transServerPort == 0 ||
      *v.transServerPort > 65535) {
    return NoTunnel(config, "no tunnel server");
  }
  if (!resolve(*v.transServer, &config.serverAddress)) return NoTunnel(config, "tunnel server name does not resolve");
  config.serverPort = static_cast<int>(*v.transServerPort);
  config.hostText = HostText(config.serverAddress, config.serverPort);
  config.useSystemProxy = type == 1;

  if (type == 2) {
    if (!v.httpProxyServer || v.httpProxyServer->empty() || !v.httpProxyPort || *v.httpProxyPort > 65535) {
      return NoTunnel(config, "no HTTP proxy server");
    }
    if (!resolve(*v.httpProxyServer, &config.proxyAddress)) return NoTunnel(config, "HTTP proxy name does not resolve");
    config.useProxy = true;
    config.proxyPort = *v.httpProxyPort == 0 ? 80 : static_cast<int>(*v.httpProxyPort);
  } else if (system.enableExists && config.useSystemProxy && system.proxyServer) {
    if (!ParseSystemProxyServer(*system.proxyServer, &config.proxyAddress, &config.proxyPort)) {
      return NoTunnel(config, "system ProxyServer is not a dotted address, a colon and a port");
    }
    config.useProxy = true;
  }
  config.configured = true;
  return config;
}
