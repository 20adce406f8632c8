// The version of an outside module (four 16-bit parts, most significant first) and the
// comparison the client uses to pick the calls a module takes.
#pragma once

#include <cstdint>
#include <string>

struct ModuleVersion {
  uint16_t part[4] = {0, 0, 0, 0};
};

// "2.7.0.13": split at "." (or at "," when the text has no "."), at most four parts, missing
// parts 0. A part is its leading decimal digits (none: 0), capped at 65535.
ModuleVersion ParseModuleVersion(const std::string& text);
// <0, 0, >0: the first part that differs decides.
int CompareModuleVersion(const ModuleVersion& a, const ModuleVersion& b);
// Equal counts as at least.
inline bool ModuleVersionAtLeast(const ModuleVersion& installed, const ModuleVersion& required) {
  return CompareModuleVersion(installed, required) >= 0;
}
// "%d.%d.%d.%d"
std::string ModuleVersionText(const ModuleVersion& v);
