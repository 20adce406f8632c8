#include "socks_settings_win.h"

#include <windows.h>

#include "folders_win.h"
#include "registry_win.h"

namespace {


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

}  // namespace

SocksSettings ReadSocksSettings() {
  winfx::RegKey key;
  if (!key.Open(HKEY_CURRENT_USER, winfx::kSharedProxyKey)) return SocksSettings();
  SocksRegistryValues values;
  // In this order; the first missing one clears the settings.
  values.proxyEnable = Dword(key, "ProxyEnable");
  if (values.proxyEnable) values.server = String(key, "SocksServer", 40);
  if (values.server) values.port = Dword(key, "SocksPort");
  if (values.port) values.version = Dword(key, "SocksVersion");
  if (values.version) {
    values.user = String(key, "UserName", 64);
    values.password = String(key, "Password", 64);
  }
  return SocksSettingsFrom(values);
}

std::string LogonUserName() {
  char name[257] = "";
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size)) return std::string();
  return name;
}

std::unique_ptr<Handshake> MakeUserProxyHandshake(const SocksSettings& settings, const std::string& host,
                                                  int port, int portOverride) {
  return MakeUserProxyHandshake(settings, host, port, portOverride, UsesSocks(settings) && settings.version == 4
                                                                        ? LogonUserName()
                                                                        : std::string());
}
