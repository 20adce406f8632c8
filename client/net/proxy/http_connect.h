// HTTP CONNECT through an HTTP proxy, with optional Basic authorisation, and the
// response-header rules the tunnel shares.
#pragma once

#include <memory>
#include <string>

#include "handshake.h"

// "Proxy-Authorization: Basic <base64 of user:password>", or "" unless both are non-empty.
std::string BasicAuthorizationLine(const std::string& user, const std::string& password);

// The CONNECT request towards a dotted address and port; authLine (if not empty) is the
// last header line.
std::string BuildConnectRequest(const std::string& dottedAddress, int port, const std::string& authLine);

// Inserts a header line as the last one of a request that ends in an empty line.
std::string InsertLastHeaderLine(const std::string& request, const std::string& line);

// Response header reading: at most this many bytes, ending in CR LF CR LF or LF LF.
constexpr size_t kMaxResponseHeader = 1024;
bool IsHeaderComplete(const std::string& header);

// The status code of a response header: the number after the first blank(s) of the
// first line; -1 when there is none.
int ResponseStatus(const std::string& header);

// The value of header `name` (compared with case, directly followed by ":"): after the
// colon and one optional blank, up to CR, LF or the end, at most 127 characters.
// False when the name is absent.
bool FindHeaderValue(const std::string& header, const std::string& name, std::string* value);

// Sends the CONNECT request, reads the response header (4 bytes, then one at a time so
// that nothing of the tunnelled stream is read) and succeeds on status 200.
// A refusal fails with error 10202 and a cause naming the status line.
std::unique_ptr<Handshake> MakeHttpConnectHandshake(const std::string& dottedAddress, int port,
                                                    const std::string& authLine);
