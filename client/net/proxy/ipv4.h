// Dotted IPv4 text ("a.b.c.d", each part a decimal 0-255).
#pragma once

#include <cstdint>
#include <string>

// True and the four address bytes (network order) for a strict dotted address; names,
// short forms ("10.1") and out-of-range parts are not addresses.
bool ParseDottedIPv4(const std::string& text, uint8_t address[4]);
