// The chat module's version record: which file was read and what version it carries.
#pragma once

#include <string>

#include "module_version.h"

namespace chat {

struct ChatModule {
  std::string path;       // the module file (up to 259 characters)
  ModuleVersion version;  // 0.0.0.0 when the file or its version resource is missing
  std::string text() const { return ModuleVersionText(version); }
};

// Member 87 is only known to modules from this version on.
constexpr const char* kHistoryMemberVersion = "2.7.0.13";

inline bool TakesHistoryMember(const ModuleVersion& v) {
  return ModuleVersionAtLeast(v, ParseModuleVersion(kHistoryMemberVersion));
}

}  // namespace chat
