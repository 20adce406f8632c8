#include "folders_win.h"

#include <windows.h>

#include <vector>

#include "registry_win.h"

namespace winfx {

namespace {

// A full buffer means the path was cut: grow until it fits (long paths reach 32767).
template <typename Char, typename Get>
std::basic_string<Char> ModuleFile(Get get) {
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::vector<Char> path(size);
    const DWORD n = get(nullptr, path.data(), size);
    if (n == 0) return {};
    if (n < size) return std::basic_string<Char>(path.data(), n);
  }
  return {};
}

template <typename Char>
std::basic_string<Char> FolderOf(const std::basic_string<Char>& path) {
  const Char separators[] = {'\\', '/', ':', 0};
  const size_t cut = path.find_last_of(separators);
  return cut == std::basic_string<Char>::npos ? std::basic_string<Char>() : path.substr(0, cut);
}

}  // namespace

std::string ProgramFile() { return ModuleFile<char>(GetModuleFileNameA); }
std::string ProgramFolder() { return FolderOf(ProgramFile()); }
std::wstring ProgramFileW() { return ModuleFile<wchar_t>(GetModuleFileNameW); }
std::wstring ProgramFolderW() { return FolderOf(ProgramFileW()); }

std::string SharedFolder() {
  RegKey key;
  std::string path;
  if (key.Open(HKEY_CURRENT_USER, kSharedKey)) key.ReadString("Path", &path, MAX_PATH);
  return path;
}

}  // namespace winfx
