#include "folders_win.h"

#include <windows.h>

#include <vector>

#include "registry_win.h"

namespace winfx {

std::string ProgramFile() {
  // A full buffer means the path was cut: grow until it fits (long paths reach 32767).
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::vector<char> path(size);
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), size);
    if (n == 0) return "";
    if (n < size) return std::string(path.data(), n);
  }
  return "";
}

std::string ProgramFolder() {
  std::string path = ProgramFile();
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string SharedFolder() {
  RegKey key;
  std::string path;
  if (key.Open(HKEY_CURRENT_USER, kSharedKey)) key.ReadString("Path", &path, MAX_PATH);
  return path;
}

}  // namespace winfx
