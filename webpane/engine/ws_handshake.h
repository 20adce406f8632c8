// The HTTP upgrade that opens a WebSocket to Chromium's DevTools endpoint.
#pragma once

#include <cstddef>
#include <string>

// The GET request for host:port and path. No Origin header: Chromium refuses DevTools
// connections from origins it was not told to allow.
std::string WsUpgradeRequest(const std::string& host, int port, const std::string& path,
                             const std::string& key_base64);

enum class WsUpgrade { kDone, kNeedMore, kRefused };

// Reads the server's answer at data[0..size). kDone: *consumed is the header length (any
// bytes after it are frames). kRefused: *status_line names the answer.
WsUpgrade WsParseUpgradeResponse(const char* data, size_t size, size_t* consumed,
                                 std::string* status_line);
