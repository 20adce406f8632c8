// SOCKS4/4A and SOCKS5 (no authentication; user name and password) client handshakes.
#pragma once

#include <memory>
#include <string>

#include "handshake.h"

// The port the request names: the port override when greater than 0, else the port.
int SocksTargetPort(int port, int portOverride);

// SOCKS4 to a dotted IPv4 target; SOCKS4A (address 0.0.0.1 and the host name after the
// user id) to any other name. userId: the logon name of the current user ("" if unknown).
std::unique_ptr<Handshake> MakeSocks4Handshake(const std::string& host, int port, int portOverride,
                                               const std::string& userId);

// Offers no authentication and user name/password; answers whichever the proxy picks.
// The same exchange serves the user's proxy and the relay (with the relay credentials).
std::unique_ptr<Handshake> MakeSocks5Handshake(const std::string& host, int port, int portOverride,
                                               const std::string& user, const std::string& password);
