// The browser engine's calls and interfaces as the web pane uses them. Behind them runs a
// headless Chromium driven over its DevTools protocol (engine_win.cpp and its neighbours).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cef_ref.h"
#include "cef_string.h"

// Platform handles, declared the way the Windows headers declare them.
struct HWND__;
struct HINSTANCE__;
using cef_window_handle_t = HWND__*;
using cef_instance_handle_t = HINSTANCE__*;

using cef_color_t = uint32_t;  // ARGB

enum cef_log_severity_t {
  LOGSEVERITY_DEFAULT = 0,
  LOGSEVERITY_VERBOSE = 1,
  LOGSEVERITY_INFO = 2,
  LOGSEVERITY_WARNING = 3,
  LOGSEVERITY_ERROR = 4,
  LOGSEVERITY_FATAL = 5,
  LOGSEVERITY_DISABLE = 99,
};

// Chromium's network error numbers (the subset the pane meets).
enum cef_errorcode_t {
  ERR_NONE = 0,
  ERR_FAILED = -2,
  ERR_ABORTED = -3,
  ERR_INVALID_ARGUMENT = -4,
  ERR_FILE_NOT_FOUND = -6,
  ERR_TIMED_OUT = -7,
  ERR_ACCESS_DENIED = -10,
  ERR_BLOCKED_BY_CLIENT = -20,
  ERR_CONNECTION_CLOSED = -100,
  ERR_CONNECTION_RESET = -101,
  ERR_CONNECTION_REFUSED = -102,
  ERR_CONNECTION_ABORTED = -103,
  ERR_CONNECTION_FAILED = -104,
  ERR_NAME_NOT_RESOLVED = -105,
  ERR_INTERNET_DISCONNECTED = -106,
  ERR_SSL_PROTOCOL_ERROR = -107,
  ERR_ADDRESS_INVALID = -108,
  ERR_ADDRESS_UNREACHABLE = -109,
  ERR_CONNECTION_TIMED_OUT = -118,
  ERR_CERT_COMMON_NAME_INVALID = -200,
  ERR_CERT_DATE_INVALID = -201,
  ERR_CERT_AUTHORITY_INVALID = -202,
  ERR_INVALID_URL = -300,
  ERR_DISALLOWED_URL_SCHEME = -301,
  ERR_UNKNOWN_URL_SCHEME = -302,
  ERR_TOO_MANY_REDIRECTS = -310,
  ERR_UNSAFE_PORT = -312,
  ERR_INVALID_RESPONSE = -320,
  ERR_EMPTY_RESPONSE = -324,
};

enum cef_window_open_disposition_t {
  WOD_UNKNOWN,
  WOD_CURRENT_TAB,
  WOD_SINGLETON_TAB,
  WOD_NEW_FOREGROUND_TAB,
  WOD_NEW_BACKGROUND_TAB,
  WOD_NEW_POPUP,
  WOD_NEW_WINDOW,
};

struct CefMainArgs {
  CefMainArgs() = default;
  explicit CefMainArgs(cef_instance_handle_t instance) : instance(instance) {}
  cef_instance_handle_t instance = nullptr;
};

struct CefSettings {
  int no_sandbox = 0;
  CefString browser_subprocess_path;
  int multi_threaded_message_loop = 0;
  int windowless_rendering_enabled = 0;
  CefString cache_path;
  CefString user_agent;
  CefString locale;
  CefString log_file;
  cef_log_severity_t log_severity = LOGSEVERITY_DEFAULT;
  int remote_debugging_port = 0;
  cef_color_t background_color = 0;
};

struct CefBrowserSettings {
  cef_color_t background_color = 0;
};

struct CefWindowInfo {
  uint32_t ex_style = 0;
  CefString window_name;
  uint32_t style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  cef_window_handle_t parent_window = nullptr;
  void* menu = nullptr;
  int windowless_rendering_enabled = 0;
};

struct CefPopupFeatures {
  int x = 0, xSet = 0, y = 0, ySet = 0;
  int width = 0, widthSet = 0, height = 0, heightSet = 0;
};

// Requests share the one profile of the engine; nothing to configure.
class CefRequestContext : public CefBaseRefCounted {};
class CefBrowser;

// The switches the engine starts Chromium with, in the order appended.
class CefCommandLine : public CefBaseRefCounted {
 public:
  static CefRefPtr<CefCommandLine> CreateCommandLine();
  virtual void AppendSwitch(const CefString& name) = 0;
  virtual void AppendSwitchWithValue(const CefString& name, const CefString& value) = 0;
  virtual bool HasSwitch(const CefString& name) = 0;
  // Each entry is "name" or "name=value", without the leading dashes.
  virtual std::vector<std::string> GetSwitches() = 0;
};

class CefBrowserProcessHandler : public virtual CefBaseRefCounted {
 public:
  // Engine's user-interface thread, once the engine runs.
  virtual void OnContextInitialized() {}
};

class CefApp : public virtual CefBaseRefCounted {
 public:
  // Host's thread, inside CefInitialize, for the browser process (empty process type).
  virtual void OnBeforeCommandLineProcessing(const CefString& process_type,
                                             CefRefPtr<CefCommandLine> command_line) {
    (void)process_type;
    (void)command_line;
  }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
};

class CefRequest : public CefBaseRefCounted {
 public:
  virtual CefString GetURL() = 0;
  virtual CefString GetMethod() = 0;
};

class CefFrame : public CefBaseRefCounted {
 public:
  // May be called on any thread; the work happens on the engine's thread.
  virtual void LoadURL(const CefString& url) = 0;
  // Shows html in this frame; url is the address the page is shown under.
  virtual void LoadString(const CefString& string_val, const CefString& url) = 0;
  virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                 int start_line) = 0;
  virtual bool IsMain() = 0;
  virtual CefString GetIdentifier() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};

class CefClient;

class CefBrowserHost : public CefBaseRefCounted {
 public:
  // Starts creating a browser window; the client's OnAfterCreated reports it on the
  // engine's thread. False if the engine is not running.
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefString& url, const CefBrowserSettings& settings,
                            CefRefPtr<CefRequestContext> request_context);
  virtual cef_window_handle_t GetWindowHandle() = 0;
  virtual void CloseBrowser(bool force_close) = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};

class CefBrowser : public CefBaseRefCounted {
 public:
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual int GetIdentifier() = 0;
};

// Every handler callback runs on the engine's user-interface thread.
class CefDisplayHandler : public virtual CefBaseRefCounted {
 public:
  virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
    (void)browser;
    (void)title;
  }
};

class CefLifeSpanHandler : public virtual CefBaseRefCounted {
 public:
  // True cancels the pop-up; the engine never opens pop-up browsers of its own.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             const CefString& target_url, const CefString& target_frame_name,
                             cef_window_open_disposition_t target_disposition,
                             bool user_gesture, const CefPopupFeatures& popupFeatures,
                             CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                             CefBrowserSettings& settings, bool* no_javascript_access) {
    (void)browser, (void)frame, (void)target_url, (void)target_frame_name;
    (void)target_disposition, (void)user_gesture, (void)popupFeatures, (void)windowInfo;
    (void)client, (void)settings, (void)no_javascript_access;
    return false;
  }
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) { (void)browser; }
  virtual bool DoClose(CefRefPtr<CefBrowser> browser) {
    (void)browser;
    return false;
  }
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) { (void)browser; }
};

class CefLoadHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_errorcode_t ErrorCode;
  virtual void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           ErrorCode errorCode, const CefString& errorText,
                           const CefString& failedUrl) {
    (void)browser, (void)frame, (void)errorCode, (void)errorText, (void)failedUrl;
  }
};

class CefRequestHandler : public virtual CefBaseRefCounted {
 public:
  // True cancels the navigation.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request, bool is_redirect) {
    (void)browser, (void)frame, (void)request, (void)is_redirect;
    return false;
  }
  // For addresses the engine does not handle itself; allow_os_execution hands the
  // address to the operating system.
  virtual void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url,
                                   bool& allow_os_execution) {
    (void)browser, (void)url, (void)allow_os_execution;
  }
};

class CefClient : public virtual CefBaseRefCounted {
 public:
  virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
  virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
};

void CefEnableHighDPISupport();
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info);
void CefShutdown();
// With the engine's own user-interface thread there is no loop of the host's to quit:
// the call is recorded and logged only.
void CefQuitMessageLoop();
