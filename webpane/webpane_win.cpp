// The exported pane: each call drives the engine and the library's application object and
// client handler.
#include "Webpane.h"

#include <shlobj.h>

#include <cwchar>

#include "engine/cef_api.h"
#include "folders_win.h"
#include "pane_host_win.h"
#include "simple_app.h"
#include "simple_handler.h"

namespace {

constexpr cef_color_t kBackground = 0xFF002E69;

// Created while the library loads, released when it unloads.
struct LibraryObjects {
  CefRefPtr<SimpleApp> app{new SimpleApp};
  CefRefPtr<SimpleHandler> handler{new SimpleHandler};
  WindowsPaneHost host;
  LibraryObjects() { handler->AttachHost(&host); }
  ~LibraryObjects() { handler->DetachHost(); }
};

LibraryObjects& Objects() {
  static LibraryObjects objects;
  return objects;
}

// Constructed during static initialisation, before any export can run.
[[maybe_unused]] const LibraryObjects& g_objects = Objects();

CefString FromUtf8(const char* url) { return CefString(url ? url : ""); }

}  // namespace

int nWebpane = 0;

int fnWebpane(void) { return 42; }

CWebpane::CWebpane() = default;

CWebpane& CWebpane::operator=(const CWebpane&) = default;

int CWebpane::Initialize(HINSTANCE hInstance) {
  CefEnableHighDPISupport();
  CefMainArgs main_args(hInstance);

  CefSettings settings;
  settings.browser_subprocess_path = winfx::ProgramFolderW() + L"\\cefsimple.exe";

  wchar_t profile[MAX_PATH] = L"";
  if (SHGetSpecialFolderPathW(nullptr, profile, CSIDL_PROFILE, FALSE)) {
    wchar_t cache[MAX_PATH];
    if (std::swprintf(cache, MAX_PATH, L"%ls\\AppData\\Local\\ZDQW\\cache", profile) >= 0)
      settings.cache_path = cache;  // a path too long for the buffer leaves no cache path
  }
  settings.multi_threaded_message_loop = 1;
  settings.log_severity = LOGSEVERITY_DISABLE;
  settings.background_color = kBackground;

  return CefInitialize(main_args, settings, Objects().app.get(), nullptr) ? 1 : 0;
}

bool CWebpane::CreateBrowser(HWND parent, RECT rect, const char* url) {
  CefWindowInfo window_info;
  window_info.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
  window_info.parent_window = parent;
  window_info.x = rect.left;
  window_info.y = rect.top;
  window_info.width = rect.right - rect.left;
  window_info.height = rect.bottom - rect.top;

  CefBrowserSettings browser_settings;
  browser_settings.background_color = kBackground;

  return CefBrowserHost::CreateBrowser(window_info, Objects().handler.get(), FromUtf8(url),
                                       browser_settings, nullptr);
}

void CWebpane::LoadURL(const char* url) {
  SimpleHandler* handler = Objects().handler.get();
  const CefString address = FromUtf8(url);
  handler->SetCurrentUrl(address);
  CefRefPtr<CefBrowser> browser = handler->FirstBrowser();
  if (!browser) return;
  browser->GetMainFrame()->LoadURL(address);
  handler->CountLoad();
}

void CWebpane::MoveWindow(RECT rect) {
  CefRefPtr<CefBrowser> browser = Objects().handler->FirstBrowser();
  if (!browser) return;
  HWND window = browser->GetHost()->GetWindowHandle();
  if (!window) return;
  ::MoveWindow(window, 0, 0, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

int CWebpane::CloseBrowser() { return 1; }

void CWebpane::Shutdown() { CefShutdown(); }

void CWebpane::Beep() { MessageBeep(0); }
