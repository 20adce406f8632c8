#include "app_win.h"

#include "registry_win.h"

namespace winfx {

App* App::current_ = nullptr;

App::App() { current_ = this; }
App::~App() {
  if (current_ == this) current_ = nullptr;
}

bool App::PreTranslateMessage(MSG*) { return false; }

int App::Main(HINSTANCE instance) {
  instance_ = instance;
  if (!InitInstance()) return ExitInstance();
  Run();
  return ExitInstance();
}

int App::Run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

std::string App::LoadText(UINT id) const {
  char text[1024];
  int n = LoadStringA(ResourceHandle(), id, text, sizeof text);
  return std::string(text, n > 0 ? n : 0);
}

std::string App::ProfileKeyPath(const char* section) const {
  std::string path = "Software\\" + registryKey_ + "\\" + profileName_;
  if (section && *section) path += std::string("\\") + section;
  return path;
}

std::string App::ReadProfileString(const char* section, const char* entry, const char* defaultValue) const {
  RegKey key;
  std::string value;
  if (key.Open(HKEY_CURRENT_USER, ProfileKeyPath(section).c_str()) && key.ReadString(entry, &value)) return value;
  return defaultValue;
}

std::string App::ReadProfileStringOf(const char* profileName, const char* section, const char* entry,
                                     const char* defaultValue) {
  const std::string kept = profileName_;
  profileName_ = profileName;
  std::string value = ReadProfileString(section, entry, defaultValue);
  profileName_ = kept;
  return value;
}

bool App::WriteProfileNumber(const char* section, const char* entry, int value) const {
  RegKey key;
  return key.Create(HKEY_CURRENT_USER, ProfileKeyPath(section).c_str()) &&
         key.WriteDword(entry, static_cast<DWORD>(value));
}

}  // namespace winfx
