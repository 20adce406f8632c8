// The installed chat module's version and the comparison against a required version text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace chat {

using VersionParts = std::array<uint16_t, 4>;  // major, minor, build, revision

// What the bridge knows of the installed module: its path and file version (all 0 when the
// module or its version resource is missing).
struct ModuleVersion {
  std::string path;
  VersionParts parts{};
  std::string text() const;  // "%d.%d.%d.%d"
};

// Splits a version text at "." (at "," when it has no "."): at most four parts, missing parts
// 0. A part is read as a decimal number; what is not a number reads as 0, a number above
// 65535 as 65535.
VersionParts ParseVersionText(const std::string& text);

// From the version resource's fixed file version words.
inline VersionParts PartsFromWords(uint32_t versionMS, uint32_t versionLS) {
  return {static_cast<uint16_t>(versionMS >> 16), static_cast<uint16_t>(versionMS & 0xFFFF),
          static_cast<uint16_t>(versionLS >> 16), static_cast<uint16_t>(versionLS & 0xFFFF)};
}

// Part by part from the major part; the first differing part decides, all equal is at least.
bool VersionAtLeast(const VersionParts& installed, const VersionParts& required);
bool VersionAtLeast(const VersionParts& installed, const std::string& required);

// Member 87 is only known to modules from this version on.
constexpr const char* kHistoryMemberVersion = "2.7.0.13";

}  // namespace chat
