#include "qv_ad_ctrl_win.h"

#include "ad_page_name.h"
#include "log_file.h"
#include "module_version_win.h"

namespace {

const char kWindowClass[] = "CQVAdCtrl";
const ModuleVersion kFirstNewVersion = ParseModuleVersion("2.2.0.0");

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CQVAdCtrl::CQVAdCtrl() : CQVAdCtrl(SharedModuleFile(kFileName)) {}

CQVAdCtrl::CQVAdCtrl(const std::string& controlFile) {
  // A missing value, file or version resource leaves 0.0.0.0: an old control.
  if (!controlFile.empty()) ReadModuleFileVersion(controlFile, &version_);
  newControl_ = ModuleVersionAtLeast(version_, kFirstNewVersion);
}

CQVAdCtrl::~CQVAdCtrl() { control_.Close(); }

bool CQVAdCtrl::Create(HWND parent, const RECT& rect, UINT id) {
  if (!RegisterWindowClass(kWindowClass, 0)) return false;
  if (!winfx::Wnd::Create(0, kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
    return false;
  On(WM_SIZE, [this](WPARAM, LPARAM lp) -> LRESULT {
    if (control_.created()) control_.Move(RECT{0, 0, LOWORD(lp), HIWORD(lp)});
    return 0;
  });
  RECT client;
  GetClientRect(Handle(), &client);
  HRESULT hr = control_.Create(kClassId, Handle(), client);
  if (FAILED(hr)) {
    LogFormat(&g_logFile, "CQVAdCtrl: the control %s cannot be created (0x%08lx)", kFileName,
              static_cast<unsigned long>(hr));
    DestroyWindow();
    return false;
  }
  return true;
}

int CQVAdCtrl::Start(HWND owner, long option) {
  control_.Invoke(5, {winfx::Variant::I4(static_cast<long>(reinterpret_cast<INT_PTR>(owner)))});
  control_.Invoke(3, {winfx::Variant::I4(option)});
  return 1;
}

int CQVAdCtrl::ShowContent(const std::string& path, bool show) {
  if (path.empty()) return 0;
  contentSet_ = true;
  const winfx::Variant empty = winfx::Variant::Text(L"");
  if (newControl_) {
    // The control reads the text at this address during the call.
    contentPath_ = path;
    control_.Invoke(13, {winfx::Variant::I4(1), winfx::Variant::I4(0),
                         winfx::Variant::I4(static_cast<long>(reinterpret_cast<INT_PTR>(contentPath_.c_str())))});
    if (show)
      control_.Invoke(9, {winfx::Variant::I4(0), empty, empty, empty, winfx::Variant::I4(0), winfx::Variant::I4(0)});
    return 1;
  }
  if (show) {
    std::string page = AdPageName(path);
    if (!page.empty() && FileExists(page))
      control_.Invoke(9, {winfx::Variant::I4(0), winfx::Variant::Text(page.c_str()), empty, empty,
                          winfx::Variant::I4(0), winfx::Variant::I4(0)});
  }
  return 0;
}
