#include "http_proxy_settings_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "folders_win.h"
#include "ipv4.h"
#include "registry_win.h"

namespace {

const char kInternetSettingsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

std::optional<uint32_t> Dword(const winfx::RegKey& key, const char* name) {
  DWORD value = 0;
  if (!key.ReadDword(name, &value)) return std::nullopt;
  return value;
}

std::optional<std::string> String(const winfx::RegKey& key, const char* name, DWORD maxBytes) {
  std::string value;
  if (!key.ReadString(name, &value, maxBytes)) return std::nullopt;
  return value;
}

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
    values.proxyEnable = Dword(key, "ProxyEnable");
    values.socksVersion = Dword(key, "SocksVersion");
    values.httpProxyType = Dword(key, "HttpProxyType");
    values.transServer = String(key, "TransServer", 100);
    values.transServerPort = Dword(key, "TransServerPort");
    values.httpProxyServer = String(key, "HttpProxyServer", 100);
    values.httpProxyPort = Dword(key, "HttpProxyPort");
    values.httpProxyUser = String(key, "HttpProxyUser", 64);
    values.httpProxyPass = String(key, "HttpProxyPass", 64);
  }
  SystemProxyValues system;
  winfx::RegKey internet;
  if (internet.Open(HKEY_CURRENT_USER, kInternetSettingsKey)) {
    DWORD enable = 0;
    system.enableExists = internet.ReadDword("ProxyEnable", &enable);
    system.proxyServer = String(internet, "ProxyServer", 64);
  }
  return HttpTunnelConfigFrom(values, system, ResolveIPv4);
}
