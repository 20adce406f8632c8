#include "module_version_win.h"

#include <windows.h>

#include <vector>

#include "folders_win.h"

bool ReadModuleFileVersion(const std::string& path, ModuleVersion* out) {
  *out = ModuleVersion();
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &len) || !info || len < sizeof *info)
    return false;
  out->part[0] = HIWORD(info->dwFileVersionMS);
  out->part[1] = LOWORD(info->dwFileVersionMS);
  out->part[2] = HIWORD(info->dwFileVersionLS);
  out->part[3] = LOWORD(info->dwFileVersionLS);
  return true;
}

std::string SharedModuleFile(const char* fileName) {
  std::string folder = winfx::SharedFolder();
  if (folder.empty()) return {};
  return folder + "\\" + fileName;
}
