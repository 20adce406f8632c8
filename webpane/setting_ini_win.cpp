#include "setting_ini.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

std::string ReadGpuSetting() {
  char exe[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  if (char* slash = std::strrchr(exe, '\\')) *slash = '\0';
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "%s\\setting.ini", exe);
  char value[64] = "";
  GetPrivateProfileStringA("Settings", "GPU", "0", value, sizeof value, path);
  return value;
}
