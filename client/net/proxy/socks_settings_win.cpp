#include "socks_settings_win.h"

#include <windows.h>

#include "folders_win.h"
#include "registry_win.h"

SocksSettings ReadSocksSettings() {
  winfx::RegKey key;
  if (!key.Open(HKEY_CURRENT_USER, winfx::kSharedProxyKey)) return SocksSettings();
  SocksRegistryValues values;
  // In this order; the first missing one clears the settings.
  values.proxyEnable = key.Dword("ProxyEnable");
  if (values.proxyEnable) values.server = key.String("SocksServer", 40);
  if (values.server) values.port = key.Dword("SocksPort");
  if (values.port) values.version = key.Dword("SocksVersion");
  if (values.version) {
    values.user = key.String("UserName", 64);
    values.password = key.String("Password", 64);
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
