// The running engine: the engine core on a Windows thread with a message loop, the DevTools
// pipe to Chromium and the open browsers. Internal to the engine layer.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cef_api.h"
#include "chromium_launch_win.h"
#include "devtools_router.h"
#include "engine_core.h"
#include "frame_decode.h"
#include "frame_slots.h"

class BrowserImpl;

class Engine {
 public:
  // The running engine, or null.
  static Engine* Get();
  static bool Start(const CefSettings& settings, CefRefPtr<CefApp> app);
  // Returns once nothing of the engine runs any more.
  static void Stop();

  // Any thread: runs task on the engine's user-interface thread (dropped once stopping).
  void PostTask(std::function<void()> task) { core_->Post(std::move(task)); }
  bool OnEngineThread() const { return core_->OnEngineThread(); }

  // Engine thread: one DevTools call; events of a session.
  void Call(const std::string& method, const Json& params, const std::string& session_id,
            DevToolsRouter::Reply reply = {}) {
    core_->Call(method, params, session_id, std::move(reply));
  }
  bool SetSink(const std::string& session_id, DevToolsRouter::EventSink sink) {
    return core_->SetSink(session_id, std::move(sink));
  }
  void RemoveSink(const std::string& session_id) { core_->RemoveSink(session_id); }

  void CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const CefString& url,
                     const CefBrowserSettings& settings);
  // Engine thread: want runs with the id of Chromium's own start tab for the first browser
  // that asks (once Chromium has listed it), with "" when a page must be created.
  using PageWanted = std::function<void(const std::string& target_id)>;
  void WantPage(PageWanted want);
  void Forget(BrowserImpl* browser);

  const std::wstring& profile_dir() const { return endpoint_.profile_dir; }

  // Screencast frames of a page session, painted into its window from its attachment to its
  // end (engine thread), and again when the window asks (WM_PAINT).
  void OpenFrames(const std::string& session_id, HWND window, cef_color_t background) {
    frames_.Open(session_id, window, background);
  }
  void RepaintFrame(const std::string& session_id, HWND window, HDC dc, cef_color_t background) {
    frames_.Repaint(session_id, window, dc, background);
  }
  void ForgetFrames(const std::string& session_id) { frames_.Forget(session_id); }

 private:
  Engine();
  bool Run(const CefSettings& settings, CefRefPtr<CefApp> app);
  void Finish();
  bool OnScreencastFrame(Json& message);
  void OnBrowserEvent(const std::string& method, const Json& params);
  void OnStartPages(const std::vector<std::string>& pages);
  BrowserImpl* FindByTarget(const std::string& target_id);

  ChromiumEndpoint endpoint_;
  std::unique_ptr<EngineCore> core_;
  CefRefPtr<CefApp> app_;
  std::map<int, CefRefPtr<BrowserImpl>> browsers_;  // engine thread
  int next_browser_id_ = 1;
  bool start_pages_known_ = false;     // engine thread
  std::string spare_page_;              // Chromium's start tab while no browser took it
  std::deque<PageWanted> page_wanted_;  // browsers created before Chromium listed its pages
  FrameSlots frames_;
  // Reader thread: the frame being decoded.
  std::string jpeg_;
  JpegDecoder decoder_;
  FrameBitmap decoded_;
};

// Figures for tests and the benchmark.
struct EngineStats {
  long frames_painted = 0;
  LONGLONG first_paint_qpc = 0;  // QueryPerformanceCounter at the first painted frame
  std::wstring profile_dir;
};
EngineStats GetEngineStats();

// Paints a screencast frame into window through dc (or a device context of its own when dc is
// null); where the window is larger than the frame, its background shows.
void PaintFrame(HWND window, HDC dc, cef_color_t background, const FrameBitmap& frame);
