#include "well_proxy_files_win.h"

#include <windows.h>

#include <cstring>

#include "folders_win.h"
#include "registry_win.h"
#include "well_proxy_names.h"

namespace {

// A value no INI line can hold: tells an absent key from an empty one.
const char kAbsent[] = "\x01\x02";

std::optional<std::string> Profile(const std::string& file, const std::string& section, const std::string& key,
                                   DWORD size) {
  std::string buffer(size, '\0');
  GetPrivateProfileStringA(section.c_str(), key.c_str(), kAbsent, &buffer[0], size, file.c_str());
  buffer.resize(std::strlen(buffer.c_str()));
  if (buffer == kAbsent) return std::nullopt;
  return buffer;
}

DWORD RegistryDword(const char* path, const char* name, DWORD fallback) {
  winfx::RegKey key;
  DWORD value = fallback;
  if (key.Open(HKEY_CURRENT_USER, path) && key.ReadDword(name, &value)) return value;
  return fallback;
}

}  // namespace

std::string WellProxyShareFolder(const std::string& registryPath) {
  if (registryPath.empty()) return ".\\";
  if (registryPath.back() == '\\' || registryPath.back() == '/') return registryPath;
  return registryPath + "\\";
}

WellProxyFilesWin::WellProxyFilesWin(const std::string& shareFolder)
    : langRsc_(shareFolder + "langrsc.ini"), dat_(shareFolder + "WellProxy.dat") {}

std::optional<std::string> WellProxyFilesWin::LangRscWellProxy(const std::string& key) {
  return Profile(langRsc_, "WellProxy", key, 1024);
}

std::optional<std::string> WellProxyFilesWin::Dat(const std::string& section, const std::string& key) {
  return Profile(dat_, section, key, 64);
}

bool WellProxyFilesWin::WriteDat(const std::string& section, const std::string& key, const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), dat_.c_str()) != 0;
}

WellProxySettings ReadWellProxySettings(const std::string& registryPath) {
  WellProxySettings settings;
  settings.shareFolder = WellProxyShareFolder(registryPath);
  WellProxyFilesWin files(settings.shareFolder);
  settings.relayPort = static_cast<int>(ProfileInt(files.LangRscWellProxy("Port"), 80));
  settings.firewallBypass = RegistryDword(winfx::kSharedKey, "Use80PortSvr", 0) != 0;
  settings.otherProxy = RegistryDword(winfx::kSharedProxyKey, "ProxyEnable", 0) != 0;
  settings.wellUser = files.LangRscWellProxy("WellUser").value_or("").substr(0, 63);
  settings.wellPwd = files.LangRscWellProxy("WellPwd").value_or("").substr(0, 63);
  settings.log = ProfileInt(files.Dat("Debug", "log"), -1);
  settings.scrambleNames = ProfileInt(files.Dat("Debug", "Encrypt"), -1) != 0;
  return settings;
}

WellProxySettings ReadWellProxySettings() { return ReadWellProxySettings(winfx::SharedFolder()); }
