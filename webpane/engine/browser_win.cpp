#include "browser_win.h"

#include <imm.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

#include "engine_win.h"
#include "key_names.h"
#include "log_file.h"
#include "net_error.h"
#include "page_script.h"

namespace {

const wchar_t kWindowClass[] = L"WebpaneBrowserWindow";

class RequestImpl : public CefRequest {
 public:
  RequestImpl(const std::string& url, const std::string& method) : url_(url), method_(method) {}
  CefString GetURL() override { return url_; }
  CefString GetMethod() override { return method_; }

 private:
  const CefString url_;
  const CefString method_;
  IMPLEMENT_REFCOUNTING(RequestImpl);
};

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

void RegisterWindowClass(WNDPROC proc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = kWindowClass;
  registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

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
    : id_(id), client_(client), background_(settings.background_color), initial_url_(initial_url) {}

bool BrowserImpl::Create(const CefWindowInfo& info) {
  RegisterWindowClass(&BrowserImpl::WndProc);
  width_ = std::max(info.width, 1);
  height_ = std::max(info.height, 1);
  HWND hwnd = CreateWindowExW(info.ex_style, kWindowClass, info.window_name.ToWString().c_str(),
                              info.style, info.x, info.y, info.width, info.height,
                              info.parent_window, static_cast<HMENU>(info.menu),
                              GetModuleHandleW(nullptr), this);
  if (!hwnd) {
    TLOG("browser window not created (%lu)", GetLastError());
    return false;
  }
  AddRef();  // held by the window until WM_NCDESTROY
  Call("Target.createTarget", {{"url", "about:blank"}},
       [self = CefRefPtr<BrowserImpl>(this)](const Json& result, const std::string& error) {
         if (!error.empty() || !result.contains("targetId")) {
           TLOG("page target not created: %s", error.c_str());
           return;
         }
         self->Attach(result["targetId"].get<std::string>());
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
        BrowserImpl* raw = self.get();
        Engine::Get()->router().SetSink(
            raw->session_id_, [raw](const std::string& m, const Json& p) { raw->OnEvent(m, p); });
        raw->Setup();
      });
}

void BrowserImpl::Setup() {
  const Json background = {{"r", (background_ >> 16) & 0xFF},
                           {"g", (background_ >> 8) & 0xFF},
                           {"b", background_ & 0xFF},
                           {"a", ((background_ >> 24) & 0xFF) / 255.0}};
  Call("Page.enable", Json::object());
  Call("Runtime.enable", Json::object());
  Call("Network.enable", {{"maxTotalBufferSize", 0}, {"maxResourceBufferSize", 0}});
  Call("Runtime.addBinding", {{"name", std::string(kPageBindingName)}});
  Call("Page.addScriptToEvaluateOnNewDocument", {{"source", std::string(kPageScript)}});
  Call("Emulation.setFocusEmulationEnabled", {{"enabled", true}});
  Call("Emulation.setDeviceMetricsOverride",
       {{"width", width_}, {"height", height_}, {"deviceScaleFactor", 1}, {"mobile", false}});
  Call("Emulation.setDefaultBackgroundColorOverride", {{"color", background}});
  Call("Fetch.enable",
       {{"patterns", Json::array({{{"urlPattern", "*"}, {"resourceType", "Document"},
                                   {"requestStage", "Request"}}})}});
  StartScreencast();
  Call("Runtime.runIfWaitingForDebugger", Json::object(),
       [self = CefRefPtr<BrowserImpl>(this)](const Json&, const std::string& error) {
         if (!error.empty()) TLOG("page set-up failed: %s", error.c_str());
         if (self->closing_) return;
         self->ready_ = true;
         if (auto life = self->client_->GetLifeSpanHandler()) life->OnAfterCreated(self.get());
         if (!self->initial_url_.empty()) self->Navigate(self->target_id_, self->initial_url_.ToString());
       });
}

void BrowserImpl::StartScreencast() {
  Call("Page.startScreencast", {{"format", "jpeg"}, {"quality", 85}, {"maxWidth", width_},
                                {"maxHeight", height_}, {"everyNthFrame", 1}});
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return FrameFor(target_id_); }

CefRefPtr<CefFrame> BrowserImpl::FrameFor(const std::string& frame_id) {
  // A page target's main frame carries the target's id.
  return new FrameImpl(this, frame_id, frame_id == target_id_ || frame_id.empty());
}

void BrowserImpl::Navigate(const std::string& frame_id, const std::string& url) {
  if (!ready_ || finished_) return;
  if (url.empty()) {
    TLOG("load of an empty address ignored");
    return;
  }
  if (!ChromiumLoadsScheme(url)) return OnExternalNavigation(url);
  Json params = {{"url", url}};
  if (!frame_id.empty() && frame_id != target_id_) params["frameId"] = frame_id;
  Call("Page.navigate", params, [url](const Json&, const std::string& error) {
    if (!error.empty()) TLOG("navigating to %s refused: %s", url.c_str(), error.c_str());
  });
}

void BrowserImpl::Evaluate(const std::string& code) {
  if (!ready_ || finished_) return;
  Call("Runtime.evaluate", {{"expression", code}});
}

void BrowserImpl::OnEvent(const std::string& method, const Json& params) {
  if (finished_) return;
  if (method == "Runtime.bindingCalled") {
    if (params.value("name", std::string()) == kPageBindingName)
      OnBindingCalled(params.value("payload", std::string()));
  } else if (method == "Fetch.requestPaused") {
    OnRequestPaused(params);
  } else if (method == "Network.requestWillBeSent") {
    if (params.value("type", std::string()) == "Document" && params.contains("request"))
      documents_[params.value("requestId", std::string())] = {
          params.value("frameId", std::string()), params["request"].value("url", std::string())};
  } else if (method == "Network.loadingFinished") {
    documents_.erase(params.value("requestId", std::string()));
  } else if (method == "Network.loadingFailed") {
    OnLoadingFailed(params);
  } else if (method == "Page.windowOpen") {
    OnWindowOpen(params);
  } else if (method == "Inspector.targetCrashed") {
    TLOG("the page of browser %d crashed", id_);
  }
}

void BrowserImpl::OnBindingCalled(const std::string& payload) {
  const PageNotice notice = ParsePageNotice(payload);
  if (notice.kind == PageNotice::kTitle) {
    if (notice.text == last_title_) return;
    last_title_ = notice.text;
    if (auto display = client_->GetDisplayHandler()) display->OnTitleChange(this, notice.text);
  } else if (notice.kind == PageNotice::kNavigate) {
    // The page script has already stopped this navigation.
    OnExternalNavigation(notice.text);
  }
}

void BrowserImpl::OnExternalNavigation(const std::string& url) {
  // Chromium must never see these: a tab that tries one stops taking mouse input.
  CefRefPtr<CefRequest> request = new RequestImpl(url, "GET");
  auto handler = client_->GetRequestHandler();
  if (handler && handler->OnBeforeBrowse(this, GetMainFrame(), request, false)) {
    TLOG("navigation to %s cancelled", url.c_str());
    return;
  }
  bool allow = false;
  if (handler) handler->OnProtocolExecution(this, url, allow);
  if (allow)
    ShellExecuteW(nullptr, L"open", CefString(url).ToWString().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void BrowserImpl::OnRequestPaused(const Json& params) {
  const std::string request_id = params.value("requestId", std::string());
  const Json request = params.value("request", Json::object());
  const std::string url = request.value("url", std::string());
  bool cancel = false;
  if (auto handler = client_->GetRequestHandler()) {
    cancel = handler->OnBeforeBrowse(this, FrameFor(params.value("frameId", std::string())),
                                     new RequestImpl(url, request.value("method", std::string("GET"))),
                                     params.contains("redirectedRequestId"));
  }
  if (cancel) {
    TLOG("navigation to %s cancelled", url.c_str());
    Call("Fetch.failRequest", {{"requestId", request_id}, {"errorReason", "Aborted"}});
  } else {
    Call("Fetch.continueRequest", {{"requestId", request_id}});
  }
}

void BrowserImpl::OnLoadingFailed(const Json& params) {
  auto it = documents_.find(params.value("requestId", std::string()));
  if (it == documents_.end()) return;
  const DocumentRequest doc = it->second;
  documents_.erase(it);
  const std::string text = params.value("errorText", std::string("net::ERR_FAILED"));
  const int code = NetErrorCodeFromName(text);
  TLOG("load of %.200s failed: %s (%d)", doc.url.c_str(), text.c_str(), code);
  if (auto load = client_->GetLoadHandler())
    load->OnLoadError(this, FrameFor(doc.frame_id), static_cast<cef_errorcode_t>(code), text, doc.url);
}

void BrowserImpl::OnWindowOpen(const Json& params) {
  const std::string url = params.value("url", std::string());
  CefPopupFeatures features;
  CefWindowInfo info;
  CefRefPtr<CefClient> client = client_;
  CefBrowserSettings settings;
  bool no_script_access = false;
  bool cancel = false;
  if (auto life = client_->GetLifeSpanHandler()) {
    cancel = life->OnBeforePopup(this, GetMainFrame(), url, params.value("windowName", std::string()),
                                 WOD_NEW_POPUP, params.value("userGesture", false), features, info,
                                 client, settings, &no_script_access);
  }
  // Chromium has opened the pop-up as a page of its own; the engine closes it either way.
  if (!cancel) TLOG("pop-up to %s closed: the pane opens no pop-up browsers", url.c_str());
}

void BrowserImpl::OnPopupTarget(const std::string& target_id) {
  Engine::Get()->Call("Target.closeTarget", {{"targetId", target_id}}, "");
}

void BrowserImpl::OnFrame(FrameBitmap&& frame, int ack_id) {
  if (finished_) return;
  Call("Page.screencastFrameAck", {{"sessionId", ack_id}});
  frame_ = std::move(frame);
  if (HWND hwnd = hwnd_.load()) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }
}

void BrowserImpl::Paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd_.load(), &client);
  const int fw = frame_.width, fh = frame_.height;
  if (fw > 0 && fh > 0) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = fw;
    bmi.bmiHeader.biHeight = -fh;  // top row first
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, fw, fh, 0, 0, 0, fh, frame_.bgra.data(), &bmi, DIB_RGB_COLORS);
    CountPaintedFrame();
  }
  HBRUSH brush = CreateSolidBrush(RGB((background_ >> 16) & 0xFF, (background_ >> 8) & 0xFF,
                                      background_ & 0xFF));
  if (client.right > fw) {
    RECT r = {fw, 0, client.right, client.bottom};
    FillRect(dc, &r, brush);
  }
  if (client.bottom > fh) {
    RECT r = {0, fh, std::min<LONG>(fw, client.right), client.bottom};
    FillRect(dc, &r, brush);
  }
  DeleteObject(brush);
}

void BrowserImpl::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (session_id_.empty()) return;  // Setup() uses the new size
  Call("Emulation.setDeviceMetricsOverride",
       {{"width", width_}, {"height", height_}, {"deviceScaleFactor", 1}, {"mobile", false}});
  Call("Page.stopScreencast", Json::object());
  StartScreencast();
}

void BrowserImpl::SendMouse(const char* type, LPARAM lp, WPARAM wp, const char* button, int clicks) {
  if (session_id_.empty()) return;
  const int buttons = ((wp & MK_LBUTTON) ? 1 : 0) | ((wp & MK_RBUTTON) ? 2 : 0) | ((wp & MK_MBUTTON) ? 4 : 0);
  Json params = {{"type", type}, {"x", GET_X_LPARAM(lp)}, {"y", GET_Y_LPARAM(lp)},
                 {"modifiers", Modifiers()}, {"button", button}, {"buttons", buttons},
                 {"clickCount", clicks}};
  Call("Input.dispatchMouseEvent", params);
}

void BrowserImpl::SendKey(const char* type, WPARAM vk, LPARAM lp) {
  if (session_id_.empty()) return;
  const DomKey key = DomKeyFromVirtualKey(static_cast<int>(vk), GetKeyState(VK_SHIFT) < 0);
  Json params = {{"type", type}, {"windowsVirtualKeyCode", static_cast<int>(vk)},
                 {"nativeVirtualKeyCode", static_cast<int>(vk)}, {"modifiers", Modifiers()},
                 {"autoRepeat", ((lp >> 30) & 1) != 0 && std::string(type) != "keyUp"}};
  if (!key.key.empty()) params["key"] = key.key;
  if (!key.code.empty()) params["code"] = key.code;
  Call("Input.dispatchKeyEvent", params);
}

void BrowserImpl::SendChar(wchar_t c) {
  if (session_id_.empty()) return;
  if (c >= 0xD800 && c <= 0xDBFF) {
    high_surrogate_ = c;
    return;
  }
  std::wstring text;
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (!high_surrogate_) return;
    text = {high_surrogate_, c};
  } else {
    // Control characters other than Enter are handled by their key-down.
    if (c < 0x20 && c != L'\r') return;
    if (c == 0x7F) return;
    text = {c};
  }
  high_surrogate_ = 0;
  const std::string utf8 = Utf8Of(text);
  Call("Input.dispatchKeyEvent", {{"type", "char"}, {"text", utf8}, {"unmodifiedText", utf8},
                                  {"key", c == L'\r' ? std::string("Enter") : utf8},
                                  {"modifiers", Modifiers()}});
}

void BrowserImpl::InsertText(const std::wstring& text) {
  if (session_id_.empty() || text.empty()) return;
  Call("Input.insertText", {{"text", Utf8Of(text)}});
}

LRESULT CALLBACK BrowserImpl::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<BrowserImpl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<BrowserImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    const LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
    self->Release();
    return r;
  }
  return self->OnMessage(hwnd, msg, wp, lp);
}

LRESULT BrowserImpl::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
      Resize(LOWORD(lp), HIWORD(lp));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_MOUSEACTIVATE:
      SetFocus(hwnd);
      return MA_ACTIVATE;
    case WM_MOUSEMOVE:
      SendMouse("mouseMoved", lp, wp, (wp & MK_LBUTTON) ? "left" : "none", 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      SetCapture(hwnd);
      SendMouse("mousePressed", lp, wp, "left", msg == WM_LBUTTONDBLCLK ? 2 : 1);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      SendMouse("mouseReleased", lp, wp, "left", 1);
      return 0;
    case WM_RBUTTONDOWN:
      SendMouse("mousePressed", lp, wp, "right", 1);
      return 0;
    case WM_RBUTTONUP:
      SendMouse("mouseReleased", lp, wp, "right", 1);
      return 0;
    case WM_MBUTTONDOWN:
      SendMouse("mousePressed", lp, wp, "middle", 1);
      return 0;
    case WM_MBUTTONUP:
      SendMouse("mouseReleased", lp, wp, "middle", 1);
      return 0;
    case WM_MOUSEWHEEL: {
      POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd, &pt);
      if (!session_id_.empty())
        Call("Input.dispatchMouseEvent",
             {{"type", "mouseWheel"}, {"x", pt.x}, {"y", pt.y}, {"deltaX", 0},
              {"deltaY", -GET_WHEEL_DELTA_WPARAM(wp)}, {"modifiers", Modifiers()}});
      return 0;
    }
    case WM_KEYDOWN:
      SendKey("rawKeyDown", wp, lp);
      return 0;
    case WM_KEYUP:
      SendKey("keyUp", wp, lp);
      return 0;
    case WM_SYSKEYDOWN:
      SendKey("rawKeyDown", wp, lp);
      break;
    case WM_SYSKEYUP:
      SendKey("keyUp", wp, lp);
      break;
    case WM_CHAR:
      SendChar(static_cast<wchar_t>(wp));
      return 0;
    case WM_IME_CHAR:
      InsertText(std::wstring(1, static_cast<wchar_t>(wp)));
      return 0;
    case WM_IME_COMPOSITION:
      if (lp & GCS_RESULTSTR) {
        HIMC imc = ImmGetContext(hwnd);
        if (imc) {
          const LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
          std::wstring text(bytes > 0 ? bytes / sizeof(wchar_t) : 0, L'\0');
          if (bytes > 0) ImmGetCompositionStringW(imc, GCS_RESULTSTR, &text[0], bytes);
          ImmReleaseContext(hwnd, imc);
          InsertText(text);
        }
        return 0;  // the text is in; no WM_IME_CHAR copies
      }
      break;
    case WM_CLOSE:
      Close(false);
      return 0;
    case WM_DESTROY:
      Finish(false);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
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
    if (!session_id_.empty()) engine->router().RemoveSink(session_id_);
    if (!target_id_.empty()) engine->Call("Target.closeTarget", {{"targetId", target_id_}}, "");
  }
  if (destroy_window) {
    if (HWND hwnd = hwnd_.load()) DestroyWindow(hwnd);
  }
  if (ready_) {
    if (auto life = client_->GetLifeSpanHandler()) life->OnBeforeClose(this);
  }
  if (engine) engine->Forget(this);
}
