// The running engine: its user-interface thread, the DevTools connection to Chromium and the
// open browsers. Internal to the engine layer.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "cef_api.h"
#include "chromium_launch_win.h"
#include "devtools_router.h"
#include "devtools_pipe_win.h"
#include "frame_decode.h"

class BrowserImpl;

class Engine {
 public:
  // The running engine, or null.
  static Engine* Get();
  static bool Start(const CefSettings& settings, CefRefPtr<CefApp> app);
  static void Stop();

  // Any thread: runs task on the engine's user-interface thread.
  void PostTask(std::function<void()> task);
  bool OnEngineThread() const { return GetCurrentThreadId() == thread_id_; }

  // Engine thread: one DevTools call.
  void Call(const std::string& method, const Json& params, const std::string& session_id,
            DevToolsRouter::Reply reply = {});
  DevToolsRouter& router() { return router_; }

  void CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const CefString& url,
                     const CefBrowserSettings& settings);
  void Forget(BrowserImpl* browser);

  const std::wstring& profile_dir() const { return endpoint_.profile_dir; }

 private:
  Engine() = default;
  bool Run(const CefSettings& settings, CefRefPtr<CefApp> app);
  void Finish();
  static DWORD WINAPI ThreadMain(void* self);
  static LRESULT CALLBACK DispatchProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void DrainTasks();
  void OnPipeMessage(std::string&& text);
  void OnBrowserEvent(const std::string& method, const Json& params);
  BrowserImpl* FindByTarget(const std::string& target_id);

  ChromiumEndpoint endpoint_;
  DevToolsPipe pipe_;
  DevToolsRouter router_;
  CefRefPtr<CefApp> app_;
  HANDLE thread_ = nullptr;
  DWORD thread_id_ = 0;
  HANDLE ready_ = nullptr;
  HWND dispatch_ = nullptr;
  std::mutex tasks_lock_;
  std::deque<std::function<void()>> tasks_;
  std::map<int, CefRefPtr<BrowserImpl>> browsers_;
  int next_browser_id_ = 1;
};

// Figures for tests and the benchmark.
struct EngineStats {
  long frames_painted = 0;
  LONGLONG first_paint_qpc = 0;  // QueryPerformanceCounter at the first painted frame
  std::wstring profile_dir;
};
EngineStats GetEngineStats();
void CountPaintedFrame();
