// Standard Base64 (RFC 4648 alphabet, "=" padding), for the Basic authorisation header.
#pragma once

#include <string>

std::string Base64Encode(const std::string& bytes);
