#include "version_rules.h"

#include <cstdio>

VersionVerdict CheckVersions(const ExeVersionInfo& program, const ExeVersionInfo& library) {
  if (!program.hasVersionInfo || !library.hasVersionInfo) return VersionVerdict::NotValid;
  if (program.fileType != 1 || library.fileType != 2) return VersionVerdict::NotValid;
  if (program.versionMS != library.versionMS || program.versionLS != library.versionLS)
    return VersionVerdict::Incorrect;
  const std::string& lib = library.internalName;
  const std::string& prog = program.internalName;
  static const std::string kTail = "Resource";
  if (lib.compare(0, prog.size(), prog) != 0 || lib.size() < kTail.size() ||
      lib.compare(lib.size() - kTail.size(), kTail.size(), kTail) != 0)
    return VersionVerdict::Incorrect;
  return VersionVerdict::Ok;
}

VersionTexts FormatVersion(uint32_t ms, uint32_t ls) {
  const unsigned major = ms >> 16, minor = ms & 0xFFFF, build = ls >> 16, revision = ls & 0xFFFF;
  char suffix[32] = "";
  if (revision != 255) std::snprintf(suffix, sizeof suffix, " Beta%u", revision);
  char full[96], shortForm[64];
  std::snprintf(full, sizeof full, "%u.%02u.%u.%u%s", major, minor, build, revision, suffix);
  std::snprintf(shortForm, sizeof shortForm, "%u.%02u%s", major, minor, suffix);
  return VersionTexts{full, shortForm};
}
