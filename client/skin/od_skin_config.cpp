#include "od_skin_config.h"

#include "od_values.h"

namespace od {

std::string ResolveResourceFile(const std::string& configPath, const std::string& name) {
  if (name.find('\\') != std::string::npos) return name;
  const size_t slash = configPath.find_last_of("\\/");
  if (slash == std::string::npos) return name;
  return configPath.substr(0, slash + 1) + name;
}

bool SkinConfig::Load(const std::string& path, bool plain) {
  ini_.Clear();
  path_ = path;
  return ini_.LoadFile(path.c_str(), plain ? CQVIniFile::kPlain : CQVIniFile::kEnciphered);
}

bool SkinConfig::LoadMemory(const void* data, size_t size, bool plain) {
  ini_.Clear();
  path_.clear();
  return ini_.LoadMemory(data, size, plain ? CQVIniFile::kPlain : CQVIniFile::kEnciphered);
}

void SkinConfig::Clear() { ini_.Clear(); }

std::string SkinConfig::Read(const char* section, const char* key) {
  char buffer[kValueChars] = "";
  ini_.GetString(section, key, "", buffer, sizeof buffer);
  return buffer;
}

std::string SkinConfig::ResourceFile() {
  char buffer[kValueChars] = "";
  ini_.GetString("Resource", "ResFile", kDefaultResourceFile, buffer, sizeof buffer);
  return ResolveResourceFile(path_, buffer);
}

}  // namespace od
