// "WellProxy.dat" names and values: scrambled section/key names, the relay table of the
// language file, profile-style integers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Each byte XOR 0xA7 as two upper-case hex digits ("Setting" -> "F4C2D3D3CEC9C0").
std::string ScrambleName(const std::string& plain);
// The name as written in the file: scrambled or plain.
std::string WellProxyName(const std::string& plain, bool scramble);
// The inverse of ScrambleName; nullopt for text that is not an even run of hex digits.
std::optional<std::string> UnscrambleName(const std::string& scrambled);

// An INI integer as the profile functions read it: absent gives the default; otherwise an
// optional sign and leading decimal digits (none: 0).
long ProfileInt(const std::optional<std::string>& value, long defaultValue);

// One relay table value: "address;port;port;...". The address (at most 39 characters)
// and whether `port` is in the list. False for an empty first field.
bool RelayEntryServes(const std::string& value, int port, std::string* address);

// Scans keys "1" to "499" of the relay table (lookup returns nullopt for an absent key):
// stops at the first absent or empty key; skips entries with an empty address; the first
// entry listing `port` wins.
using RelayTableLookup = std::function<std::optional<std::string>(const std::string& key)>;
std::optional<std::string> FindRelayForPort(const RelayTableLookup& lookup, int port);
