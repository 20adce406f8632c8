#include "module_version.h"

ModuleVersion ParseModuleVersion(const std::string& text) {
  ModuleVersion v;
  const char sep = text.find('.') != std::string::npos ? '.' : ',';
  size_t pos = 0;
  for (int i = 0; i < 4 && pos <= text.size(); ++i) {
    size_t end = text.find(sep, pos);
    if (end == std::string::npos) end = text.size();
    size_t d = pos;
    while (d < end && text[d] == ' ') ++d;  // "2, 7, 0, 13" as version resources write it
    uint32_t n = 0;
    for (; d < end && text[d] >= '0' && text[d] <= '9'; ++d) {
      n = n * 10 + static_cast<uint32_t>(text[d] - '0');
      if (n > 65535) n = 65535;
    }
    v.part[i] = static_cast<uint16_t>(n);
    if (end == text.size()) break;
    pos = end + 1;
  }
  return v;
}

int CompareModuleVersion(const ModuleVersion& a, const ModuleVersion& b) {
  for (int i = 0; i < 4; ++i)
    if (a.part[i] != b.part[i]) return a.part[i] < b.part[i] ? -1 : 1;
  return 0;
}

std::string ModuleVersionText(const ModuleVersion& v) {
  return std::to_string(v.part[0]) + "." + std::to_string(v.part[1]) + "." + std::to_string(v.part[2]) + "." +
         std::to_string(v.part[3]);
}
