#include "browser_win.h"

#include <imm.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

#include "bitmaps_win.h"
#include "engine_win.h"
#include "handles_win.h"
#include "input_events.h"
#include "key_names.h"
#include "log_file.h"

namespace {

const wchar_t kWindowClass[] = L"WebpaneBrowserWindow";

class FrameImpl : public CefFrame {
 public:
  FrameImpl(CefRefPtr<BrowserImpl> browser, const std::string& id, bool main)
      : browser_(browser), id_(id), main_(main) {}

  void LoadURL(const CefString& url) override {
    Run([url](BrowserImpl* b, const std::string& id) { b->Navigate(id, url.ToString()); });
  }
  void LoadString(const CefString& string_val, const CefString& url) override {
    (void)url;  // the page is shown as a data address; Chromium has no way to show it as url
    const std::string data =
        "data:text/html;charset=utf-8;base64," + Base64Encode(string_val.ToString());
    Run([data](BrowserImpl* b, const std::string& id) { b->Navigate(id, data); });
  }
  void ExecuteJavaScript(const CefString& code, const CefString&, int) override {
    Run([code](BrowserImpl* b, const std::string&) { b->Evaluate(code.ToString()); });
  }
  bool IsMain() override { return main_; }
  CefString GetIdentifier() override { return id_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_.get(); }

 private:
  template <class F>
  void Run(F work) {
    Engine* engine = Engine::Get();
    if (!engine) return;
    CefRefPtr<BrowserImpl> browser = browser_;
    const std::string id = id_;
    engine->PostTask([browser, id, work] { work(browser.get(), id); });
  }

  CefRefPtr<BrowserImpl> browser_;
  const std::string id_;
  const bool main_;
  IMPLEMENT_REFCOUNTING(FrameImpl);
};

int Modifiers() {
  return DevToolsModifiers(GetKeyState(VK_MENU) < 0, GetKeyState(VK_CONTROL) < 0,
                           GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0,
                           GetKeyState(VK_SHIFT) < 0);
}

std::string Utf8Of(const std::wstring& w) {
  std::u16string u(w.begin(), w.end());
  return Utf16ToUtf8(u);
}

}  // namespace

BrowserImpl::BrowserImpl(int id, CefRefPtr<CefClient> client, const CefBrowserSettings& settings,
                         const CefString& initial_url)
    : id_(id),
      client_(client),
      background_(settings.background_color),
      initial_url_(initial_url),
      page_(this, client) {}

bool BrowserImpl::Create(const CefWindowInfo& info) {
  width_ = std::max(info.width, 1);
  height_ = std::max(info.height, 1);
  if (!winfx::Wnd::RegisterWindowClassW(kWindowClass, CS_DBLCLKS)) {
    TLOG("browser window class not registered (%lu)", GetLastError());
    return false;
  }
  BindWindow();
  AddRef();  // held by the window until its last message
  if (!window_.CreateW(info.ex_style, kWindowClass, info.window_name.ToWString().c_str(), info.style,
                       info.x, info.y, info.width, info.height, info.parent_window,
                       static_cast<HMENU>(info.menu))) {
    TLOG("browser window not created (%lu)", GetLastError());
    Release();
    return false;
  }
  hwnd_ = window_.Handle();
  Engine::Get()->WantPage([self = CefRefPtr<BrowserImpl>(this)](const std::string& start_tab) {
    if (!start_tab.empty()) return self->Attach(start_tab);
    self->Call("Target.createTarget", {{"url", "about:blank"}},
               [self](const Json& result, const std::string& error) {
                 if (!error.empty() || !result.contains("targetId")) {
                   TLOG("page target not created: %s", error.c_str());
                   return;
                 }
                 self->Attach(result["targetId"].get<std::string>());
               });
  });
  return true;
}

void BrowserImpl::Call(const std::string& method, const Json& params, DevToolsRouter::Reply reply) {
  if (Engine* engine = Engine::Get()) engine->Call(method, params, session_id_, std::move(reply));
}

void BrowserImpl::Attach(const std::string& target_id) {
  target_id_ = target_id;
  if (closing_) {
    Engine::Get()->Call("Target.closeTarget", {{"targetId", target_id_}}, "");
    return;
  }
  Engine::Get()->Call(
      "Target.attachToTarget", {{"targetId", target_id}, {"flatten", true}}, "",
      [self = CefRefPtr<BrowserImpl>(this)](const Json& result, const std::string& error) {
        if (!error.empty() || !result.contains("sessionId")) {
          TLOG("page target not attached: %s", error.c_str());
          return;
        }
        self->session_id_ = result["sessionId"].get<std::string>();
        Engine* engine = Engine::Get();
        if (self->finished_ || !engine) {
          return;  // closed while its page was being attached (Finish closed the target): no sink
        }
        // The sink holds the browser until Finish removes it (or the engine drops every sink).
        if (engine->SetSink(self->session_id_, [self](const std::string& m, const Json& p) {
              if (!self->finished_) self->page_.OnEvent(m, p);
            }))
          engine->OpenFrames(self->session_id_, self->hwnd_.load(), self->background_);
        self->Setup();
      });
}

void BrowserImpl::Setup() {
  page_.SendSetup(width_, height_, background_,
                  [self = CefRefPtr<BrowserImpl>(this)](const Json&, const std::string& error) {
                    if (!error.empty()) TLOG("page set-up failed: %s", error.c_str());
                    if (self->closing_) return;
                    self->ready_ = true;
                    if (auto life = self->client_->GetLifeSpanHandler()) life->OnAfterCreated(self.get());
                    if (!self->initial_url_.empty())
                      self->Navigate(self->target_id_, self->initial_url_.ToString());
                  });
}

void BrowserImpl::Send(const std::string& method, const Json& params, DevToolsRouter::Reply reply) {
  Call(method, params, std::move(reply));
}

void BrowserImpl::OpenExternal(const std::string& url) {
  ShellExecuteW(nullptr, L"open", CefString(url).ToWString().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return FrameFor(target_id_); }

CefRefPtr<CefFrame> BrowserImpl::FrameFor(const std::string& frame_id) {
  // A page target's main frame carries the target's id.
  return new FrameImpl(this, frame_id, frame_id == target_id_ || frame_id.empty());
}

void BrowserImpl::Navigate(const std::string& frame_id, const std::string& url) {
  if (!ready_ || finished_) return;
  page_.Navigate(frame_id, frame_id.empty() || frame_id == target_id_, url);
}

void BrowserImpl::Evaluate(const std::string& code) {
  if (!ready_ || finished_) return;
  Call("Runtime.evaluate", {{"expression", code}});
}

void BrowserImpl::OnPopupTarget(const std::string& target_id) {
  Engine::Get()->Call("Target.closeTarget", {{"targetId", target_id}}, "");
}

void BrowserImpl::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (session_id_.empty()) return;  // Setup() uses the new size
  page_.SendViewport(width_, height_, true);
}

void BrowserImpl::SendMouse(const char* type, LPARAM lp, WPARAM wp, const char* button, int clicks) {
  if (session_id_.empty()) return;
  const int buttons = ((wp & MK_LBUTTON) ? kLeftButton : 0) | ((wp & MK_RBUTTON) ? kRightButton : 0) |
                      ((wp & MK_MBUTTON) ? kMiddleButton : 0);
  Call("Input.dispatchMouseEvent",
       MouseEventParams(type, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), button, buttons, clicks, Modifiers()));
}

void BrowserImpl::SendKey(const char* type, WPARAM vk, LPARAM lp) {
  if (session_id_.empty()) return;
  Call("Input.dispatchKeyEvent", KeyEventParams(type, static_cast<int>(vk), GetKeyState(VK_SHIFT) < 0,
                                                ((lp >> 30) & 1) != 0, Modifiers()));
}

void BrowserImpl::SendChar(wchar_t c) {
  const std::u16string text = chars_.Add(static_cast<char16_t>(c));
  if (session_id_.empty() || text.empty()) return;
  Call("Input.dispatchKeyEvent", CharEventParams(Utf16ToUtf8(text), Modifiers()));
}

void BrowserImpl::InsertText(const std::wstring& text) {
  if (session_id_.empty() || text.empty()) return;
  Call("Input.insertText", {{"text", Utf8Of(text)}});
}

void BrowserImpl::BindWindow() {
  window_.on_final_message = [this] {
    hwnd_ = nullptr;
    Release();  // the window's reference
  };
  using W = winfx::Wnd;
  W& w = window_;
  w.On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
  w.On(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    HWND hwnd = hwnd_.load();
    HDC dc = BeginPaint(hwnd, &ps);
    if (Engine* engine = Engine::Get()) engine->RepaintFrame(session_id_, hwnd, dc, background_);
    EndPaint(hwnd, &ps);
    return 0;
  });
  w.On(WM_SIZE, [this](WPARAM, LPARAM lp) -> LRESULT {
    Resize(LOWORD(lp), HIWORD(lp));
    return 0;
  });
  w.On(WM_GETDLGCODE, [](WPARAM, LPARAM) -> LRESULT {
    return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
  });
  w.On(WM_MOUSEACTIVATE, [this](WPARAM, LPARAM) -> LRESULT {
    SetFocus(hwnd_.load());
    return MA_ACTIVATE;
  });
  w.On(WM_MOUSEMOVE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    SendMouse("mouseMoved", lp, wp, (wp & MK_LBUTTON) ? "left" : "none", 0);
    return 0;
  });
  auto left_down = [this](int clicks) {
    return [this, clicks](WPARAM wp, LPARAM lp) -> LRESULT {
      SetFocus(hwnd_.load());
      SetCapture(hwnd_.load());
      SendMouse("mousePressed", lp, wp, "left", clicks);
      return 0;
    };
  };
  w.On(WM_LBUTTONDOWN, left_down(1));
  w.On(WM_LBUTTONDBLCLK, left_down(2));
  w.On(WM_LBUTTONUP, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    ReleaseCapture();
    SendMouse("mouseReleased", lp, wp, "left", 1);
    return 0;
  });
  const struct {
    UINT message;
    const char* type;
    const char* button;
  } buttons[] = {{WM_RBUTTONDOWN, "mousePressed", "right"}, {WM_RBUTTONUP, "mouseReleased", "right"},
                 {WM_MBUTTONDOWN, "mousePressed", "middle"}, {WM_MBUTTONUP, "mouseReleased", "middle"}};
  for (const auto& b : buttons) {
    const char* type = b.type;
    const char* button = b.button;
    w.On(b.message, [this, type, button](WPARAM wp, LPARAM lp) -> LRESULT {
      SendMouse(type, lp, wp, button, 1);
      return 0;
    });
  }
  w.On(WM_MOUSEWHEEL, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ScreenToClient(hwnd_.load(), &pt);
    if (!session_id_.empty())
      Call("Input.dispatchMouseEvent", WheelEventParams(pt.x, pt.y, GET_WHEEL_DELTA_WPARAM(wp), Modifiers()));
    return 0;
  });
  w.On(WM_KEYDOWN, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    SendKey("rawKeyDown", wp, lp);
    return 0;
  });
  w.On(WM_KEYUP, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    SendKey("keyUp", wp, lp);
    return 0;
  });
  // System keys also keep their default (Alt+F4, the menu key).
  w.On(WM_SYSKEYDOWN, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    SendKey("rawKeyDown", wp, lp);
    return window_.Default(WM_SYSKEYDOWN, wp, lp);
  });
  w.On(WM_SYSKEYUP, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    SendKey("keyUp", wp, lp);
    return window_.Default(WM_SYSKEYUP, wp, lp);
  });
  w.On(WM_CHAR, [this](WPARAM wp, LPARAM) -> LRESULT {
    SendChar(static_cast<wchar_t>(wp));
    return 0;
  });
  w.On(WM_IME_CHAR, [this](WPARAM wp, LPARAM) -> LRESULT {
    InsertText(std::wstring(1, static_cast<wchar_t>(wp)));
    return 0;
  });
  w.On(WM_IME_COMPOSITION, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (!(lp & GCS_RESULTSTR)) return window_.Default(WM_IME_COMPOSITION, wp, lp);
    if (HIMC imc = ImmGetContext(hwnd_.load())) {
      const LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
      std::wstring text(bytes > 0 ? bytes / sizeof(wchar_t) : 0, L'\0');
      if (bytes > 0) ImmGetCompositionStringW(imc, GCS_RESULTSTR, &text[0], bytes);
      ImmReleaseContext(hwnd_.load(), imc);
      InsertText(text);
    }
    return 0;  // the text is in; no WM_IME_CHAR copies
  });
  w.On(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    Close(false);
    return 0;
  });
  w.On(WM_DESTROY, [this](WPARAM, LPARAM) -> LRESULT {
    Finish(false);
    return 0;
  });
}

void BrowserImpl::CloseBrowser(bool force_close) {
  Engine* engine = Engine::Get();
  if (!engine) return;
  CefRefPtr<BrowserImpl> self = this;
  engine->PostTask([self, force_close] { self->Close(force_close); });
}

void BrowserImpl::Close(bool force) {
  if (closing_ || finished_) return;
  if (!force) {
    auto life = client_->GetLifeSpanHandler();
    if (life && life->DoClose(this)) return;  // the client closes the window itself
  }
  closing_ = true;
  Finish(true);
}

void BrowserImpl::CloseForShutdown() {
  closing_ = true;
  Finish(true);
}

void BrowserImpl::Finish(bool destroy_window) {
  if (finished_) return;
  finished_ = true;
  closing_ = true;
  CefRefPtr<BrowserImpl> keep = this;
  Engine* engine = Engine::Get();
  if (engine) {
    if (!session_id_.empty()) {
      engine->RemoveSink(session_id_);
      engine->ForgetFrames(session_id_);
    }
    if (!target_id_.empty()) engine->Call("Target.closeTarget", {{"targetId", target_id_}}, "");
  }
  if (destroy_window) window_.DestroyWindow();
  if (ready_) {
    if (auto life = client_->GetLifeSpanHandler()) life->OnBeforeClose(this);
  }
  if (engine) engine->Forget(this);
}
