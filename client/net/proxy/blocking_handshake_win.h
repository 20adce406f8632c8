// Handshakes on a blocking socket, for code that runs on the connect worker's thread
// (the HTTP tunnel's CONNECT): every receive waits for readability with a time-out.
#pragma once

#include <winsock2.h>

#include <string>

#include "handshake.h"

struct BlockingOutcome {
  bool ok = false;
  int error = 0;      // platform error, or the machine's (10202), or WSAETIMEDOUT
  std::string cause;  // for the log
};

BlockingOutcome RunHandshakeBlocking(SOCKET s, Handshake& handshake, int timeoutSeconds);

// Connects to the HTTP proxy at proxyAddress:proxyPort (dotted) and asks for a CONNECT
// tunnel to targetAddress:targetPort. The open socket, or INVALID_SOCKET with *outcome
// saying why (the socket is closed then).
SOCKET OpenHttpConnectTunnel(const std::string& proxyAddress, int proxyPort, const std::string& targetAddress,
                             int targetPort, const std::string& authLine, int timeoutSeconds,
                             BlockingOutcome* outcome);
