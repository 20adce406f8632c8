#include "http_proxy_settings_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "folders_win.h"
#include "ipv4.h"
#include "registry_win.h"

namespace {

const char kInternetSettingsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Dotted address first, else a name lookup (IPv4 only, as the tunnel speaks IPv4).
bool ResolveIPv4(const std::string& name, std::string* dotted) {
  uint8_t bytes[4];
  if (ParseDottedIPv4(name, bytes)) {
    *dotted = name;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  const auto* b = reinterpret_cast<const uint8_t*>(&address->sin_addr);
  *dotted = std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
  freeaddrinfo(found);
  return true;
}

}  // namespace

HttpTunnelConfig ReadHttpTunnelConfig() {
  HttpProxyRegistryValues values;
  winfx::RegKey key;
  if (key.Open(HKEY_CURRENT_USER, winfx::kSharedProxyKey)) {
    values.proxyEnable = key.Dword("ProxyEnable");
    values.socksVersion = key.Dword("SocksVersion");
    values.httpProxyType = key.Dword("HttpProxyType");
    values.transServer = key.String("TransServer", 100);
    values.transServerPort = key.Dword("TransServerPort");
    values.httpProxyServer = key.String("HttpProxyServer", 100);
    values.httpProxyPort = key.Dword("HttpProxyPort");
    values.httpProxyUser = key.String("HttpProxyUser", 64);
    values.httpProxyPass = key.String("HttpProxyPass", 64);
  }
  SystemProxyValues system;
  winfx::RegKey internet;
  if (internet.Open(HKEY_CURRENT_USER, kInternetSettingsKey)) {
    DWORD enable = 0;
    system.enableExists = internet.ReadDword("ProxyEnable", &enable);
    system.proxyServer = internet.String("ProxyServer", 64);
  }
  return HttpTunnelConfigFrom(values, system, ResolveIPv4);
}
