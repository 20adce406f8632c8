#include "chat_module_version_win.h"

#include <windows.h>

#include <vector>

#include "registry_win.h"

namespace chat {

std::string ChatModulePath() {
  winfx::RegKey key;
  if (!key.Open(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\Share")) return {};
  const std::optional<std::string> folder = key.String("path", MAX_PATH);
  if (!folder || folder->empty()) return {};
  return *folder + "\\" + kChatModuleFile;
}

ModuleVersion ReadModuleVersion(const std::string& path) {
  ModuleVersion v;
  v.path = path.substr(0, MAX_PATH - 1);
  if (path.empty()) return v;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return v;
  std::vector<uint8_t> data(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return v;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
      fixedSize < sizeof(VS_FIXEDFILEINFO))
    return v;
  v.parts = PartsFromWords(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
  return v;
}

}  // namespace chat
