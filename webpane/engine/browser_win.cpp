#include "browser_win.h"

#include <imm.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

#include "engine_win.h"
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
    : id_(id),
      client_(client),
      background_(settings.background_color),
      initial_url_(initial_url),
      page_(this, client) {}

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
            raw->session_id_, [raw](const std::string& m, const Json& p) {
              if (!raw->finished_) raw->page_.OnEvent(m, p);
            });
        raw->Setup();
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
        Call("Input.dispatchMouseEvent", WheelEventParams(pt.x, pt.y, GET_WHEEL_DELTA_WPARAM(wp), Modifiers()));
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
