#include "socks_settings.h"

#include "socks.h"

SocksSettings SocksSettingsFrom(const SocksRegistryValues& values) {
  SocksSettings settings;  // cleared: off, empty server, port 0, version 0
  if (!values.proxyEnable || !values.server || !values.port || !values.version) return settings;
  const uint32_t version = *values.version;
  if (*values.proxyEnable == 0 || values.server->empty() || *values.port == 0 || *values.port > 65535 ||
      (version != 1 && version != 4 && version != 5)) {
    return settings;
  }
  settings.server = values.server->substr(0, 39);
  settings.port = static_cast<int>(*values.port);
  settings.version = static_cast<int>(version);
  if (values.user) settings.user = values.user->substr(0, 63);
  if (values.password) settings.password = values.password->substr(0, 63);
  settings.enabled = true;
  return settings;
}

bool UsesSocks(const SocksSettings& settings) {
  return settings.enabled && (settings.version == 4 || settings.version == 5);
}

std::unique_ptr<Handshake> MakeUserProxyHandshake(const SocksSettings& settings, const std::string& host,
                                                  int port, int portOverride, const std::string& logonName) {
  if (!UsesSocks(settings)) return nullptr;
  if (settings.version == 4) return MakeSocks4Handshake(host, port, portOverride, logonName);
  return MakeSocks5Handshake(host, port, portOverride, settings.user, settings.password);
}
