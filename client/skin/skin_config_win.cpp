#include "skin_config_win.h"

#include <windows.h>

#include <vector>

namespace skin {

namespace {

std::string g_settingsFile, g_imageFolder;

class WinSkinProfile : public SkinProfile {
 public:
  std::string ReadString(const std::string& section, const std::string& key, size_t capacity) const override {
    if (g_settingsFile.empty() || capacity < 2) return std::string();
    std::vector<char> buf(capacity, '\0');
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buf.data(),
                                             static_cast<DWORD>(capacity), g_settingsFile.c_str());
    return std::string(buf.data(), n < capacity ? n : capacity - 1);
  }
};

WinSkinProfile g_profile;

}  // namespace

void SetSkinFiles(const std::string& settingsFile, const std::string& imageFolder) {
  g_settingsFile = Bounded(settingsFile, kPathChars);
  g_imageFolder = Bounded(imageFolder, kPathChars);
}

const std::string& SkinSettingsFile() { return g_settingsFile; }
const std::string& SkinImageFolder() { return g_imageFolder; }

std::string SkinImagePath(const std::string& name) { return Bounded(g_imageFolder + name, kPathChars); }

const SkinProfile* ProcessSkinProfile() { return &g_profile; }

}  // namespace skin
