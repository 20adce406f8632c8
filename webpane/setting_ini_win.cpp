#include "setting_ini.h"

#include <windows.h>

#include "folders_win.h"

std::string ReadGpuSetting() {
  const std::string path = winfx::ProgramFolder() + "\\setting.ini";
  char value[64] = "";
  GetPrivateProfileStringA("Settings", "GPU", "0", value, sizeof value, path.c_str());
  return value;
}
