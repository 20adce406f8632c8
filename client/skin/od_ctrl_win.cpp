#include "od_ctrl_win.h"

#include <map>
#include <memory>

#include "handles_win.h"
#include "image_loader_win.h"
#include "log_file.h"
#include "msg_box_win.h"
#include "od_skin_config.h"
#include "od_skin_loaders.h"
#include "wnd_win.h"

namespace od {

namespace {

const HANDLE kPropValue = reinterpret_cast<HANDLE>(0x1000);

struct Library {
  bool started = false;
  std::string configPath;
  int mode = 1;
  SkinConfig config;
  winfx::UniqueModule module;
  std::string modulePath;
  SkinSet skin;
  std::map<int, HBITMAP> images;  // null entries remember pictures that are not there
  unsigned generation = 0;
  std::unique_ptr<winfx::Wnd> theme;
};

Library& Lib() {
  static Library lib;
  return lib;
}

void FreeImages() {
  for (auto& entry : Lib().images)
    if (entry.second) DeleteObject(entry.second);
  Lib().images.clear();
}

void LoadConfig() {
  Library& lib = Lib();
  if (!lib.config.Load(lib.configPath, lib.mode == 1)) {
    TLOG("control skin %s not loaded: %s", lib.configPath.c_str(), lib.config.LastError().c_str());
    skin::ShowMessageBox(kConfigMissingText, MB_ICONSTOP);
  }
}

bool LoadResourceModule() {
  Library& lib = Lib();
  const std::string path = lib.config.ResourceFile();
  FreeImages();
  lib.module.reset();
  lib.modulePath.clear();
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) {
    TLOG("control skin resource module %s not loaded (%lu)", path.c_str(), GetLastError());
    skin::ShowMessageBox(kResourceMissingText, MB_ICONSTOP);
    return false;
  }
  lib.module.reset(module);
  lib.modulePath = path;
  return true;
}

// Every window of this process is drawn again with the new values.
BOOL CALLBACK RedrawOne(HWND hwnd, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == GetCurrentProcessId())
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return TRUE;
}

bool LoadEverything() {
  Library& lib = Lib();
  LoadConfig();
  const bool moduleLoaded = LoadResourceModule();
  lib.skin = SkinSet();
  LoadAllKinds(lib.config, &lib.skin);
  ++lib.generation;
  return moduleLoaded;
}

bool CreateThemeWindow() {
  Library& lib = Lib();
  if (lib.theme && lib.theme->Handle()) return true;
  if (!winfx::Wnd::RegisterWindowClass(kThemeWndClass, 0)) return false;
  auto theme = std::make_unique<winfx::Wnd>();
  const UINT changeTheme = RegisterWindowMessageA(kChangeThemeMessage);
  theme->On(changeTheme, [](WPARAM, LPARAM) -> LRESULT {
    TLOG("control skin reloaded on request");
    return ODCtrl::Reload() ? 1 : 0;
  });
  if (!theme->Create(0, kThemeWndClass, "", WS_POPUP, 0, 0, 0, 0)) {
    TLOG("control theme window not created (%lu)", GetLastError());
    return false;
  }
  SetPropA(theme->Handle(), "ODCtrl", kPropValue);
  SetPropA(theme->Handle(), "ODThemeWnd", kPropValue);
  lib.theme = std::move(theme);
  return true;
}

}  // namespace

int ODCtrl::Start(const char* configPath, int mode) {
  Library& lib = Lib();
  if (lib.started) return 1;
  lib.configPath = configPath ? configPath : "";
  lib.mode = mode;
  if (!CreateThemeWindow()) TLOG("control skin goes on without its theme window");
  if (!LoadEverything()) return 0;
  lib.started = true;
  TLOG("control skin %s started with %s", lib.configPath.c_str(), lib.modulePath.c_str());
  return 1;
}

bool ODCtrl::Started() { return Lib().started; }

bool ODCtrl::Reload() {
  const bool ok = LoadEverything();
  EnumWindows(&RedrawOne, 0);
  return ok;
}

void ODCtrl::Shutdown() {
  Library& lib = Lib();
  FreeImages();
  lib.module.reset();
  lib.modulePath.clear();
  lib.config.Clear();
  lib.theme.reset();
  lib.skin = SkinSet();
  lib.started = false;
}

HWND ODCtrl::ThemeWindow() { return Lib().theme ? Lib().theme->Handle() : nullptr; }
HMODULE ODCtrl::ResourceModule() { return Lib().module.get(); }
const std::string& ODCtrl::ResourcePath() { return Lib().modulePath; }
const SkinSet& ODCtrl::Skin() { return Lib().skin; }
unsigned ODCtrl::Generation() { return Lib().generation; }

int32_t ODCtrl::Number(const char* section, const char* key, int32_t fallback) {
  return ParseNumber(Lib().config.Read(section, key), fallback);
}

std::string ODCtrl::String(const char* section, const char* key, const std::string& fallback) {
  const std::string text = Lib().config.Read(section, key);
  return text.empty() ? fallback : ParseString(text);
}

Position ODCtrl::Pos(const char* section, const char* key, Position fallback) {
  return ParsePosition(Lib().config.Read(section, key), fallback);
}

HBITMAP ODCtrl::Image(int id) {
  Library& lib = Lib();
  if (id <= 0 || !lib.module) return nullptr;
  auto found = lib.images.find(id);
  if (found != lib.images.end()) return found->second;
  HBITMAP bitmap = nullptr;
  HMODULE module = lib.module.get();
  if (HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), "QVImage")) {
    HGLOBAL data = LoadResource(module, res);
    const DWORD size = SizeofResource(module, res);
    if (data && size) bitmap = LoadImageFromMemory(LockResource(data), size);
    if (!bitmap) TLOG("control skin picture %d (%lu bytes) not decoded", id, size);
  }
  if (!bitmap)
    bitmap = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap) TLOG("control skin picture %d not in %s", id, lib.modulePath.c_str());
  lib.images[id] = bitmap;
  return bitmap;
}

HCURSOR ODCtrl::Cursor(int id) {
  if (id <= 0 || !Lib().module) return nullptr;
  return LoadCursorA(Lib().module.get(), MAKEINTRESOURCEA(id));
}

}  // namespace od
