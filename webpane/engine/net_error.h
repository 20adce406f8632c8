// Chromium's network error names ("net::ERR_CONNECTION_REFUSED") and the engine's numbers.
#pragma once

#include <string>

// The number for a name with or without the "net::" prefix; ERR_FAILED (-2) when unknown,
// 0 for an empty name.
int NetErrorCodeFromName(const std::string& error_text);
