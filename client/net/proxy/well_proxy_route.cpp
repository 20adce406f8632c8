#include "well_proxy_route.h"

#include "socks.h"
#include "well_proxy_names.h"

namespace {

const int kRelayTimeout = 10;
const uint32_t kNoCompanion = 0;

}  // namespace

std::string WellProxyRoute::Name(const char* plain) const { return WellProxyName(plain, settings_.scrambleNames); }

bool WellProxyRoute::RelayEnabled() {
  const std::string section = Name("Setting"), key = Name("UseWellNet");
  const std::optional<std::string> value = files_.Dat(section, key);
  if (!value) {
    files_.WriteDat(section, key, "1");
    return true;
  }
  return ProfileInt(value, 1) != 0;
}

bool WellProxyRoute::RelayOnly(const std::string& host, int port) {
  const std::optional<std::string> value =
      files_.Dat(WellProxyName(std::to_string(static_cast<unsigned long>(port)), settings_.scrambleNames),
                 WellProxyName(host, settings_.scrambleNames));
  return value && !value->substr(0, 9).empty();
}

int WellProxyRoute::ConnectServer(const std::string& hostText, int port, bool showErrors) {
  const std::string host = hostText.substr(0, 39);
  log_.Write("[连接]客户端创建连接，%s:%d", host.c_str(), port);
  if (settings_.otherProxy) {
    log_.Write("[连接]当前使用了其它代理服务器，互联代理不启用。");
    return Direct(host, port, showErrors);
  }
  log_.Write("[连接]当前没有使用其它代理服务器");

  if (settings_.firewallBypass) {
    log_.Write("[连接]当前使用了突破防火墙功能，Port=%d", port);
    const std::string relay = files_.LangRscWellProxy("80PortIP").value_or("").substr(0, 39);
    if (relay.empty()) {
      log_.Write("[连接]当前使用了破突防火墙功能，但配置中没有找到对应的互联代理IP地址");
      return Direct(host, port, showErrors);
    }
    log_.Write("[连接]找到互联代理的IP地址：%s", relay.c_str());
    if (port == 80) {
      log_.Write("[连接]当前使用了破突防火墙功能，但GameList中配置还是使用了80端口");
      return Relay(relay, host, port, showErrors, false);
    }
    log_.Write("[连接]当前使用了破突防火墙功能，GameList已配置成使用P80服务, Port:%d", port);
    return Relay(relay, host, port, showErrors, true);
  }
  log_.Write("[连接]当前没有使用突破防火墙功能");

  if (!RelayEnabled()) {
    log_.Write("[连接]当前手动禁用了互联代理功能");
    return Direct(host, port, showErrors);
  }
  log_.Write("[连接]当前没有手动禁用互联代理功能");

  const std::optional<std::string> relay =
      FindRelayForPort([this](const std::string& key) { return files_.LangRscWellProxy(key); }, port);
  if (!relay) {
    log_.Write("[连接]当前游戏没有配置支持互联代理，%s:%d", host.c_str(), port);
    return Direct(host, port, showErrors);
  }
  log_.Write("[连接]当前游戏配置了支持互联代理");

  if (RelayOnly(host, port)) {
    log_.Write("[连接]此游戏服务器连接使用互联代理方式");
    return Relay(*relay, host, port, showErrors, true);
  }

  log_.Write("[连接]游戏配置了支持互联代理，但此台游戏服务器不支持，%s:%d", host.c_str(), port);
  const bool oldShow = connection_.ShowErrors();
  const int direct = Direct(host, port, false);
  connection_.SetShowErrors(oldShow);
  if (direct) return 1;
  if (connection_.UserCancelled()) {
    log_.Write("[连接]手动取消了与游戏服务器直连操作，%s:%d", host.c_str(), port);
    return 0;
  }
  log_.Write("[连接]直连游戏服务器失败，使用互联代理再次尝试连接，%s:%d", host.c_str(), port);
  connection_.ClearOutsideCancel();
  return Relay(*relay, host, port, showErrors, true);
}

int WellProxyRoute::Direct(const std::string& host, int port, bool showErrors) {
  log_.Write("[连接]当前使用直连方式连接 GSIP:%s:%d", host.c_str(), port);
  const bool ok = connection_.ConnectServer(host, port, showErrors);
  log_.Write(ok ? "[连接]直连方式连接成功 GSIP:%s:%d" : "[连接]直连方式连接失败 GSIP:%s:%d", host.c_str(), port);
  return ok ? 1 : 0;
}

int WellProxyRoute::Relay(const std::string& relay, const std::string& host, int port, bool showErrors,
                          bool header) {
  const int relayPort = settings_.relayPort;
  log_.Write("[连接]准备与互联代理进行连接 %s:%d", relay.c_str(), relayPort);
  // Relay failures are silent: boxes off; the member is put back on every way out, so a
  // fallen-back or cancelled connect does not leave later failures unreported.
  const bool oldShow = connection_.ShowErrors();
  connection_.SetPortOverride(-1, kNoCompanion);
  connection_.SetShowErrors(false);
  const int oldTimeout = connection_.SetTimeout(kRelayTimeout);

  if (!connection_.ConnectServer(relay, relayPort, false)) {
    connection_.SetShowErrors(oldShow);
    if (connection_.UserCancelled()) {
      log_.Write("[连接]手动取消了与互联代理服务器连接操作，%s:%d", relay.c_str(), relayPort);
      connection_.SetPortOverride(0, kNoCompanion);
      connection_.SetTimeout(oldTimeout);
      return 0;
    }
    log_.Write("[连接]连接互联代理服务器失败切回直连方式 %s:%d", relay.c_str(), relayPort);
    return FallBack(host, port, showErrors, oldTimeout);
  }
  log_.Write("[连接]互联代理服务器连接成功 %s:%d", relay.c_str(), relayPort);

  const int p80 = connection_.P80Port(port);
  const int target = p80 > 0 ? p80 : port;
  auto handshake = MakeSocks5Handshake(host, target, -1, settings_.wellUser, settings_.wellPwd);
  if (connection_.RunHandshake(*handshake)) {
    log_.Write("[连接]Socket5代理协议发送成功 %s:%d", host.c_str(), target);
    // The -1 only kept the socket's own connect from a lookup and a header; left set, it
    // would keep the next connect of this object from its port-80 lookup.
    connection_.SetPortOverride(0, kNoCompanion);
    connection_.SetShowErrors(oldShow);
    connection_.SetTimeout(oldTimeout);
    if (header && p80 > 0) {
      connection_.SendPortHeader(static_cast<uint32_t>(port), kNoCompanion);
      log_.Write("[连接]发送了P80服务使用的消息头%d", port);
    }
    log_.Write("[连接]当前使用互联代理连接 GSIP:%s:%d WPIP:%s:%d", host.c_str(), port, relay.c_str(), relayPort);
    return 1;
  }

  connection_.Close();
  connection_.SetShowErrors(oldShow);
  if (connection_.UserCancelled()) {
    log_.Write("[连接]手动取消了向互联代理服务发送Socket5消息操作，%s:%d", relay.c_str(), relayPort);
    connection_.SetPortOverride(0, kNoCompanion);
    connection_.SetTimeout(oldTimeout);
    return 0;
  }
  log_.Write("[连接]Socket5代理协议发送失败切回直连方式 %s:%d", host.c_str(), target);
  return FallBack(host, port, showErrors, oldTimeout);
}

int WellProxyRoute::FallBack(const std::string& host, int port, bool showErrors, int oldTimeout) {
  connection_.ClearOutsideCancel();
  connection_.SetPortOverride(0, kNoCompanion);
  connection_.SetTimeout(oldTimeout);
  return Direct(host, port, showErrors);
}
