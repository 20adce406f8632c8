#include "theme_win.h"

#include <cstdio>

#include "log_file.h"
#include "picture_file_win.h"
#include "registry_win.h"
#include "theme_layout_file.h"
#include "theme_paths.h"

namespace {

const char kThemeIni[] = ".\\RXTessaroMobile.ini";

void LogFailure(const char* text) { LogFormat(&g_logFile, "%s", text); }

}  // namespace

CTheme::~CTheme() {
  if (originalBitmap_) SelectObject(memDC_.get(), originalBitmap_);  // lets the pictures go
}

void CTheme::FillSystemInfo() {
  MEMORYSTATUS memory = {};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  systemInfo.totalPhysKB = static_cast<uint32_t>(memory.dwTotalPhys >> 10);

  CpuMHzValue cpu;
  winfx::RegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0")) {
    cpu.keyFound = true;
    DWORD type = 0, number = 0, size = sizeof number;
    const LONG rc = RegQueryValueExA(key.Handle(), "~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    if (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
      cpu.valueFound = true;
      cpu.type = type;
      cpu.size = rc == ERROR_MORE_DATA ? size + 1 : size;  // more than fits in four bytes
      cpu.number = number;
    }
  }
  systemInfo.cpuMHz = CpuMHzOf(cpu);
  isCapableMachine = IsCapableMachine(systemInfo);

  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  isWin9x = IsWin9x(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion) ? 1 : 0;
}

bool CTheme::InitTheme(int w, int h) {
  FillSystemInfo();
  memDC_.reset(CreateCompatibleDC(nullptr));
  if (!memDC_) {
    LogFailure("CreateCompatibleDC Error!");
    return false;
  }
  width = w;
  height = h;
  GetPrivateProfileStringA("theme", "theme", "default", themeName, sizeof themeName, kThemeIni);
  if (!LoadPictures() || !LoadLayout()) return false;
  CreateFonts();
  SelectBackground();
  return true;
}

void CTheme::ReInitThemeSize(int w, int h) {
  width = w;
  height = h;
}

void CTheme::SelectBackground() {
  HGDIOBJ previous = SelectObject(memDC_.get(), backPicture_.get());
  if (!originalBitmap_) originalBitmap_ = previous;
}

winfx::UniqueGdi CTheme::LoadFirst(const std::initializer_list<std::string>& paths) const {
  for (const std::string& path : paths)
    if (HBITMAP bitmap = LoadPictureFile(path, isWin9x != 0)) return winfx::UniqueGdi(bitmap);
  return winfx::UniqueGdi();
}

winfx::UniqueGdi CTheme::LoadThemePicture(const std::string& file) const {
  const auto candidates = PictureCandidates(programDir_, themeName, file);
  return LoadFirst({candidates[0], candidates[1]});
}

bool CTheme::LoadPictures() {
  char text[300];
  if (!(backPicture_ = LoadThemePicture("mainback.bmp"))) {
    LogFailure("Load Resouce Error::mainback.bmp");
    return false;
  }
  if (!(inactiveTitlePicture_ = LoadThemePicture("notactivatetitle.bmp"))) {
    LogFailure("Load Resource Error::notactivatetitle.bmp");
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "mainbutton%d.bmp", i);
    if (!(buttonPictures_[i] = LoadThemePicture(file))) {
      std::snprintf(text, sizeof text, "Load Resouce Error::%s", file);
      LogFailure(text);
      return false;
    }
  }
  const auto state = StatePictureCandidates(programDir_, themeName);
  if (!(statePicture_ = LoadFirst({state[0], state[1]}))) {
    std::snprintf(text, sizeof text, "Load Resouce Error::%s", state[0].c_str());
    LogFailure(text);
    return false;
  }
  if (!(scrollbarPicture_ = LoadThemePicture("Scrollbar.bmp"))) {
    LogFailure("Load Resouce Error::Scrollbar.bmp");
    return false;
  }
  if (!(okButtonPicture_ = LoadThemePicture("OKBtn.bmp"))) {
    LogFailure("Load Resouce Error::OKBtn.bmp");
    return false;
  }
  const std::string dialog = FolderPicture(programDir_, themeName, "MessageDlg.bmp");
  for (auto& picture : messageDialogPictures_) {
    if (!(picture = LoadFirst({dialog}))) {
      std::snprintf(text, sizeof text, "Load Resource Error:%s", dialog.c_str());
      LogFailure(text);
      return false;
    }
  }
  const std::string button = FolderPicture(programDir_, themeName, "MessageBtn.bmp");
  if (!(messageButtonPicture_ = LoadFirst({button}))) {
    std::snprintf(text, sizeof text, "Load Resouce Error::%s", button.c_str());
    LogFailure(text);
    return false;
  }
  logoPicture_ = LoadFirst({FolderPicture(programDir_, themeName, "Logo.bmp")});  // optional
  return true;
}

bool CTheme::LoadLayout() {
  const std::string path = LayoutFile(programDir_, themeName);
  CQVIniFile file;
  if (!file.LoadFile(path.c_str(), CQVIniFile::kPlain))  // read as empty: its first key fails below
    TLOG("layout file %s: %s", path.c_str(), file.LastError().c_str());
  IniLayoutSource source(file);
  std::string failure;
  if (!LoadThemeLayout(source, &layout, &failure)) {
    LogFailure(failure.c_str());
    return false;
  }
  return true;
}

void CTheme::CreateFonts() {
  CQVIniFile file;
  file.LoadFile(FontFile(themeName).c_str(), CQVIniFile::kPlain);  // missing: the defaults
  const ThemeFontSettings settings = ReadThemeFonts(file, "宋体");
  const int extra = isWin9x ? 4 : 0;
  const struct {
    int height, weight;
  } specs[4] = {{settings.fontHeight + extra, FW_NORMAL},
                {11 + extra, FW_NORMAL},
                {settings.fontHeight2 + extra, 1000},
                {12 + extra, 1000}};
  for (int i = 0; i < 4; ++i)
    fonts_[i].reset(CreateFontA(specs[i].height, 0, 0, 0, specs[i].weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                settings.faceName.c_str()));
}
