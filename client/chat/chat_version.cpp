#include "chat_version.h"

#include <cstdio>

namespace chat {

std::string ModuleVersion::text() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
  return buf;
}

VersionParts ParseVersionText(const std::string& text) {
  const char sep = text.find('.') != std::string::npos ? '.' : ',';
  VersionParts parts{};
  size_t start = 0;
  for (size_t i = 0; i < parts.size() && start <= text.size(); ++i) {
    size_t end = text.find(sep, start);
    if (end == std::string::npos) end = text.size();
    uint32_t value = 0;
    size_t p = start;
    while (p < end && text[p] == ' ') ++p;  // "2, 7, 0, 13" as resource texts write it
    for (; p < end && text[p] >= '0' && text[p] <= '9'; ++p) {
      value = value * 10 + static_cast<uint32_t>(text[p] - '0');
      if (value > 0xFFFF) value = 0xFFFF;
    }
    parts[i] = static_cast<uint16_t>(value);
    start = end + 1;
  }
  return parts;
}

bool VersionAtLeast(const VersionParts& installed, const VersionParts& required) {
  for (size_t i = 0; i < installed.size(); ++i)
    if (installed[i] != required[i]) return installed[i] > required[i];
  return true;
}

bool VersionAtLeast(const VersionParts& installed, const std::string& required) {
  return VersionAtLeast(installed, ParseVersionText(required));
}

}  // namespace chat
