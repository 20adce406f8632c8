// The user's SOCKS settings and logon name, read from the system.
#pragma once

#include <memory>
#include <string>

#include "socks_settings.h"

// Reads "ProxyEnable", "SocksServer", "SocksPort", "SocksVersion" (then "UserName" and
// "Password") under HKCU "Software\Qorvan\Game\Share\Proxy".
SocksSettings ReadSocksSettings();

// The Windows logon name of the current user, "" when it cannot be read.
std::string LogonUserName();

// MakeUserProxyHandshake with the logon name: what ConnectServer calls after the TCP
// connection to the proxy is up. nullptr when no SOCKS proxy is configured.
std::unique_ptr<Handshake> MakeUserProxyHandshake(const SocksSettings& settings, const std::string& host,
                                                  int port, int portOverride);
