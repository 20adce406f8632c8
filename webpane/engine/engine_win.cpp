// The engine's calls, its user-interface thread and the DevTools connection to Chromium.
#include "engine_win.h"

#include <atomic>

#include "browser_win.h"
#include "log_file.h"

namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr DWORD kStopTimeoutMs = 5000;

Engine* g_engine = nullptr;  // written on the host's thread while no engine thread runs
std::atomic<long> g_frames_painted{0};
std::atomic<LONGLONG> g_first_paint{0};
std::wstring g_profile_dir;

// Waits for handle while dispatching the calling thread's messages, so that windows of the
// engine's thread can send to the host's windows meanwhile.
bool WaitPumping(HANDLE handle, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (true) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeout_ms) return false;
    const DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, timeout_ms - elapsed, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return true;
    if (r != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

}  // namespace

Engine* Engine::Get() { return g_engine; }

bool Engine::Start(const CefSettings& settings, CefRefPtr<CefApp> app) {
  if (g_engine) {
    TLOG("the engine is already running");
    return false;
  }
  auto* engine = new Engine;
  if (!engine->Run(settings, app)) {
    delete engine;
    return false;
  }
  return true;
}

bool Engine::Run(const CefSettings& settings, CefRefPtr<CefApp> app) {
  app_ = app;
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  if (app_) app_->OnBeforeCommandLineProcessing(CefString(), command_line);

  if (!LaunchChromium(settings.browser_subprocess_path.ToWString(), command_line->GetSwitches(),
                      settings.cache_path.ToWString(), &endpoint_))
    return false;
  g_profile_dir = endpoint_.profile_dir;

  ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, &Engine::ThreadMain, this, 0, &thread_id_);
  if (!thread_ || WaitForSingleObject(ready_, kStopTimeoutMs) != WAIT_OBJECT_0 || !dispatch_) {
    TLOG("the engine's thread did not start");
    RequestChromiumStop(endpoint_.profile_dir);
    if (thread_) CloseHandle(thread_);
    CloseHandle(ready_);
    return false;
  }
  g_engine = this;
  if (!pipe_.Start(
          std::move(endpoint_.to_chromium), std::move(endpoint_.from_chromium),
          [this](std::string&& text) { OnPipeMessage(std::move(text)); },
          [this](const std::string& reason) {
            PostTask([reason] { TLOG("DevTools connection ended: %s", reason.c_str()); });
          })) {
    Finish();
    return false;
  }
  PostTask([this] {
    router_.SetSink("", [this](const std::string& m, const Json& p) { OnBrowserEvent(m, p); });
    Call("Target.setDiscoverTargets", {{"discover", true}}, "");
    // Chromium opens a blank tab of its own at start; no browser of ours exists yet, so every
    // page listed now is that tab: close it (a renderer process less).
    Call("Target.getTargets", Json::object(), "", [this](const Json& result, const std::string&) {
      for (const auto& info : result.value("targetInfos", Json::array()))
        if (info.value("type", std::string()) == "page")
          Call("Target.closeTarget", {{"targetId", info.value("targetId", std::string())}}, "");
    });
    if (app_) {
      if (auto handler = app_->GetBrowserProcessHandler()) handler->OnContextInitialized();
    }
  });
  return true;
}

DWORD WINAPI Engine::ThreadMain(void* param) {
  auto* self = static_cast<Engine*>(param);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Engine::DispatchProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"WebpaneEngineDispatch";
  RegisterClassExW(&wc);
  self->dispatch_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    wc.hInstance, nullptr);
  SetEvent(self->ready_);
  if (!self->dispatch_) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DestroyWindow(self->dispatch_);
  return 0;
}

LRESULT CALLBACK Engine::DispatchProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunTasks && g_engine) {
    g_engine->DrainTasks();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Engine::PostTask(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(tasks_lock_);
    tasks_.push_back(std::move(task));
  }
  PostMessageW(dispatch_, kRunTasks, 0, 0);
}

void Engine::DrainTasks() {
  while (true) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> guard(tasks_lock_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    try {
      task();
    } catch (const std::exception& e) {
      TLOG("engine task failed: %s", e.what());
    }
  }
}

void Engine::Call(const std::string& method, const Json& params, const std::string& session_id,
                  DevToolsRouter::Reply reply) {
  if (!pipe_.Send(router_.Call(method, params, session_id, std::move(reply))))
    router_.FailAll("connection to Chromium lost");
}

// Reader thread: parse here, and decode frames here, so the engine's thread only paints.
void Engine::OnPipeMessage(std::string&& text) {
  Json message = ParseDevToolsMessage(text);
  if (message.is_discarded()) {
    PostTask([] { TLOG("malformed DevTools message dropped"); });
    return;
  }
  if (message.value("method", std::string()) == "Page.screencastFrame" && message.contains("params")) {
    const Json& params = message["params"];
    const std::string session = message.value("sessionId", std::string());
    const int ack = params.value("sessionId", 0);
    std::string jpeg, error;
    FrameBitmap frame;
    if (!Base64Decode(params.value("data", std::string()), &jpeg) || !DecodeJpegFrame(jpeg, &frame, &error)) {
      PostTask([this, error, session, ack] {
        TLOG("screencast frame not decoded: %s", error.c_str());
        Call("Page.screencastFrameAck", {{"sessionId", ack}}, session);
      });
      return;
    }
    auto shared = std::make_shared<FrameBitmap>(std::move(frame));
    PostTask([this, session, ack, shared] {
      for (auto& b : browsers_)
        if (b.second->session_id() == session) return b.second->OnFrame(std::move(*shared), ack);
    });
    return;
  }
  auto shared = std::make_shared<Json>(std::move(message));
  PostTask([this, shared] { router_.Dispatch(*shared); });
}

void Engine::OnBrowserEvent(const std::string& method, const Json& params) {
  if (method == "Target.targetCreated") {
    const Json info = params.value("targetInfo", Json::object());
    const std::string opener = info.value("openerId", std::string());
    if (info.value("type", std::string()) != "page" || opener.empty()) return;
    if (BrowserImpl* b = FindByTarget(opener)) b->OnPopupTarget(info.value("targetId", std::string()));
  } else if (method == "Target.detachedFromTarget") {
    const std::string session = params.value("sessionId", std::string());
    for (auto& b : browsers_) {
      if (b.second->session_id() == session) {
        TLOG("browser %d lost its page", b.first);
        break;
      }
    }
  }
}

BrowserImpl* Engine::FindByTarget(const std::string& target_id) {
  for (auto& b : browsers_)
    if (b.second->target_id() == target_id) return b.second.get();
  return nullptr;
}

void Engine::CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client,
                           const CefString& url, const CefBrowserSettings& settings) {
  const int id = next_browser_id_++;
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(id, client, settings, url);
  browsers_[id] = browser;
  if (!browser->Create(info)) browsers_.erase(id);
}

void Engine::Forget(BrowserImpl* browser) { browsers_.erase(browser->GetIdentifier()); }

void Engine::Finish() {
  // Engine thread: close every browser, ask Chromium to end, leave the loop.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  PostTask([this, done] {
    auto browsers = browsers_;
    for (auto& b : browsers) b.second->CloseForShutdown();
    browsers_.clear();
    Call("Browser.close", Json::object(), "");
    SetEvent(done);
    PostQuitMessage(0);
  });
  WaitPumping(done, kStopTimeoutMs);
  WaitPumping(thread_, kStopTimeoutMs);
  CloseHandle(done);
  g_engine = nullptr;
  pipe_.Close();
  router_.FailAll("engine stopped");
  RequestChromiumStop(endpoint_.profile_dir);
  CloseHandle(thread_);
  CloseHandle(ready_);
}

void Engine::Stop() {
  Engine* engine = g_engine;
  if (!engine) return;
  engine->Finish();
  delete engine;
}

EngineStats GetEngineStats() {
  EngineStats s;
  s.frames_painted = g_frames_painted.load();
  s.first_paint_qpc = g_first_paint.load();
  s.profile_dir = g_profile_dir;
  return s;
}

void CountPaintedFrame() {
  if (g_frames_painted.fetch_add(1) == 0) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    g_first_paint = now.QuadPart;
  }
}

// ---- the engine's calls ----

void CefEnableHighDPISupport() {
  // The pane paints at one device pixel per CSS pixel; the process stays DPI-unaware, as the
  // host's skinned windows expect.
}

bool CefInitialize(const CefMainArgs&, const CefSettings& settings, CefRefPtr<CefApp> application,
                   void*) {
  return Engine::Start(settings, application);
}

void CefShutdown() { Engine::Stop(); }

void CefQuitMessageLoop() {
  // The engine's own thread keeps running until CefShutdown; nothing of the host's to quit.
  TLOG("last browser closed");
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefRequestContext>) {
  Engine* engine = Engine::Get();
  if (!engine || !client) return false;
  engine->PostTask([engine, windowInfo, client, url, settings] {
    engine->CreateBrowser(windowInfo, client, url, settings);
  });
  return true;
}
