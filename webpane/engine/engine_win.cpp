// The engine's calls, its user-interface thread and the DevTools connection to Chromium.
#include "engine_win.h"

#include <algorithm>
#include <atomic>

#include "browser_win.h"
#include "devtools_pipe_win.h"
#include "engine_loop_win.h"
#include "bitmaps_win.h"
#include "handles_win.h"
#include "log_file.h"

namespace {

constexpr unsigned kStopTimeoutMs = 5000;

Engine* g_engine = nullptr;  // written on the host's thread while no engine thread runs
std::atomic<long> g_frames_painted{0};
std::atomic<LONGLONG> g_first_paint{0};
std::wstring g_profile_dir;

void CountPaintedFrame() {
  if (g_frames_painted.fetch_add(1) == 0) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    g_first_paint = now.QuadPart;
  }
}

}  // namespace

Engine::Engine()
    : frames_([](void* window, void* dc, uint32_t background, const FrameBitmap& frame) {
        PaintFrame(static_cast<HWND>(window), static_cast<HDC>(dc), background, frame);
      }) {}

Engine* Engine::Get() { return g_engine; }

bool Engine::Start(const CefSettings& settings, CefRefPtr<CefApp> app) {
  if (g_engine) {
    TLOG("the engine is already running");
    return false;
  }
  std::unique_ptr<Engine> engine(new Engine);
  if (!engine->Run(settings, app)) return false;
  g_engine = engine.release();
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

  core_ = std::make_unique<EngineCore>(
      std::make_unique<WindowsEngineLoop>(),
      std::make_unique<DevToolsPipe>(std::move(endpoint_.to_chromium), std::move(endpoint_.from_chromium)));
  core_->SetIntercept([this](Json& message) { return OnScreencastFrame(message); });
  if (!core_->Start(kStopTimeoutMs)) {
    core_.reset();
    RequestChromiumStop(endpoint_.profile_dir);
    return false;
  }
  // Engine::Get() answers from here on: the tasks below and every later call use it.
  g_engine = this;
  PostTask([this] {
    SetSink("", [this](const std::string& m, const Json& p) { OnBrowserEvent(m, p); });
    Call("Target.setDiscoverTargets", {{"discover", true}}, "");
    // Chromium opens a blank tab of its own at start; no browser of ours exists yet, so every
    // page listed now is that tab. The first browser takes it as its page (no page to create,
    // no other renderer to start while the first one winds down); any other is closed.
    Call("Target.getTargets", Json::object(), "", [this](const Json& result, const std::string&) {
      std::vector<std::string> pages;
      for (const auto& info : result.value("targetInfos", Json::array()))
        if (info.value("type", std::string()) == "page") pages.push_back(info.value("targetId", std::string()));
      OnStartPages(pages);
    });
    if (app_) {
      if (auto handler = app_->GetBrowserProcessHandler()) handler->OnContextInitialized();
    }
  });
  return true;
}

// Under Wine what a thread paints reaches the screen when a thread of the process next looks
// for messages and finds none; the reader thread never does, and the others may sleep for
// seconds on a page that stands still. So it looks at its own (empty) queue after painting.
static void ShowPaintedNow() {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// Reader thread: screencast frames are acknowledged at once (Chromium goes on with the next
// while this one is decoded), then decoded and painted here: the engine's thread is not woken
// for them.
bool Engine::OnScreencastFrame(Json& message) {
  if (message.value("method", std::string()) != "Page.screencastFrame" || !message.contains("params"))
    return false;
  const Json& params = message["params"];
  const std::string session = message.value("sessionId", std::string());
  core_->Notify("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}}, session);
  auto data = params.find("data");
  std::string error;
  if (data == params.end() || !data->is_string() ||
      !Base64Decode(*data->get_ptr<const Json::string_t*>(), &jpeg_)) {
    error = "bad base64";
  } else if (frames_.IsRepeat(session, jpeg_)) {
    CountPaintedFrame();  // the window shows this very picture already
  } else if (decoder_.Decode(jpeg_, &decoded_, &error)) {
    if (frames_.Show(session, &decoded_, &jpeg_)) ShowPaintedNow();
  }
  if (!error.empty()) TLOG("screencast frame not decoded: %s", error.c_str());
  return true;
}

void Engine::OnStartPages(const std::vector<std::string>& pages) {
  start_pages_known_ = true;
  std::deque<PageWanted> waiting;
  waiting.swap(page_wanted_);
  auto page = pages.begin();
  for (auto& want : waiting) want(page != pages.end() ? *page++ : std::string());
  for (; page != pages.end(); ++page) {
    if (spare_page_.empty()) {
      spare_page_ = *page;
    } else {
      Call("Target.closeTarget", {{"targetId", *page}}, "");
    }
  }
}

void Engine::WantPage(PageWanted want) {
  if (!start_pages_known_) {
    page_wanted_.push_back(std::move(want));
    return;
  }
  std::string page;
  page.swap(spare_page_);
  want(page);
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
  // Last words on the engine's thread: close every browser (their windows go, the client hears
  // OnBeforeClose) and ask Chromium to end. Then the core fails what is still pending there and
  // returns once that thread has ended; the watchdog ends Chromium and removes the profile.
  core_->Stop(
      [this] {
        page_wanted_.clear();  // their browsers close below
        auto browsers = browsers_;
        for (auto& b : browsers) b.second->CloseForShutdown();
        browsers_.clear();
        Call("Browser.close", Json::object(), "");
      },
      kStopTimeoutMs);
  g_engine = nullptr;
  RequestChromiumStop(endpoint_.profile_dir);
}

void Engine::Stop() {
  std::unique_ptr<Engine> engine(g_engine);
  if (engine) engine->Finish();
}

EngineStats GetEngineStats() {
  EngineStats s;
  s.frames_painted = g_frames_painted.load();
  s.first_paint_qpc = g_first_paint.load();
  s.profile_dir = g_profile_dir;
  return s;
}

void PaintFrame(HWND window, HDC dc, cef_color_t background, const FrameBitmap& frame) {
  HDC own = dc ? nullptr : GetDC(window);
  if (!dc && !own) return;  // the window is gone
  HDC target = dc ? dc : own;
  const int fw = frame.width, fh = frame.height;
  if (fw > 0 && fh > 0) {
    BITMAPINFO bmi = winfx::TopDown32(fw, fh);
    SetDIBitsToDevice(target, 0, 0, fw, fh, 0, 0, 0, fh, frame.bgra.data(), &bmi, DIB_RGB_COLORS);
    CountPaintedFrame();
  }
  RECT client;
  if (GetClientRect(window, &client) && (client.right > fw || client.bottom > fh)) {
    winfx::UniqueGdi brush_object(CreateSolidBrush(
        RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF)));
    HBRUSH brush = static_cast<HBRUSH>(brush_object.get());
    if (client.right > fw) {
      RECT r = {fw, 0, client.right, client.bottom};
      FillRect(target, &r, brush);
    }
    if (client.bottom > fh) {
      RECT r = {0, fh, std::min<LONG>(fw, client.right), client.bottom};
      FillRect(target, &r, brush);
    }
  }
  if (own) ReleaseDC(window, own);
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
