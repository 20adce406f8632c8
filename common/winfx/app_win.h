// The application object: start routine, message loop with pre-translation,
// resource module, and the registry-backed profile under Software\<key>\<profile name>.
#pragma once

#include <windows.h>

#include <string>

namespace winfx {

class App {
 public:
  App();
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App* Get() { return current_; }

  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return 0; }
  // True when the message was handled and must not be dispatched.
  virtual bool PreTranslateMessage(MSG* msg);

  // WinMain body: InitInstance, then the message loop while it succeeded, then ExitInstance.
  int Main(HINSTANCE instance);
  int Run();

  HINSTANCE Instance() const { return instance_; }
  // Where strings, bitmaps and dialog templates are looked up (the program itself by default).
  HINSTANCE ResourceHandle() const {
    return resources_ ? resources_ : instance_ ? instance_ : GetModuleHandleA(nullptr);
  }
  void SetResourceHandle(HINSTANCE module) { resources_ = module; }
  std::string LoadText(UINT id) const;

  HWND MainWindow() const { return mainWindow_; }
  void SetMainWindow(HWND hwnd) { mainWindow_ = hwnd; }

  // Profile: HKCU\Software\<registryKey>\<profileName>\<section>; section "" is the key itself.
  void SetRegistryKey(const char* key) { registryKey_ = key; }
  void SetProfileName(const char* name) { profileName_ = name; }
  const std::string& ProfileName() const { return profileName_; }
  std::string ProfileKeyPath(const char* section) const;
  std::string ReadProfileString(const char* section, const char* entry, const char* defaultValue = "") const;
  // One read under another profile name; the current name is kept and stays in force after.
  std::string ReadProfileStringOf(const char* profileName, const char* section, const char* entry,
                                  const char* defaultValue = "");
  bool WriteProfileNumber(const char* section, const char* entry, int value) const;

 private:
  static App* current_;
  HINSTANCE instance_ = nullptr;
  HINSTANCE resources_ = nullptr;
  HWND mainWindow_ = nullptr;
  std::string registryKey_;
  std::string profileName_;
};

}  // namespace winfx
