// The rules that tie the resource library to the program: same file version,
// right file types, and an InternalName that extends the program's and ends in "Resource".
#pragma once

#include <cstdint>
#include <string>

// The version resource fields the rules compare (not the dotted module version of common/modver).
struct ExeVersionInfo {
  bool hasVersionInfo = false;
  uint32_t fileType = 0;  // 1 application, 2 DLL
  uint32_t versionMS = 0, versionLS = 0;
  std::string internalName;
};

enum class VersionVerdict { Ok, NotValid, Incorrect };

VersionVerdict CheckVersions(const ExeVersionInfo& program, const ExeVersionInfo& library);

struct VersionTexts {
  std::string full;   // "1.05.2026.3 Beta3" style: "%d.%02d.%d.%d" then the suffix
  std::string shortForm;  // "%d.%02d%s"
};

// " Beta<revision>" unless the revision is 255.
VersionTexts FormatVersion(uint32_t versionMS, uint32_t versionLS);
