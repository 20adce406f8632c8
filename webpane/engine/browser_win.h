// One browser of the engine: its window (a child of the host's), the Chromium page target
// behind it, painting of screencast frames and input sent back to the page.
// Everything but the CefFrame/CefBrowserHost calls runs on the engine's thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "cef_api.h"
#include "devtools_router.h"
#include "frame_decode.h"
#include "input_events.h"
#include "page_session.h"
#include "wnd_win.h"

// The browser's window on the framework's window procedure; tells its owner of its last message.
class BrowserWindow : public winfx::Wnd {
 public:
  std::function<void()> on_final_message;
  LRESULT Default(UINT message, WPARAM wp, LPARAM lp) { return DefaultProc(message, wp, lp); }

 protected:
  void OnFinalMessage() override {
    if (on_final_message) on_final_message();
  }
};

class BrowserImpl : public CefBrowser, public CefBrowserHost, private PageSession::Browser {
 public:
  BrowserImpl(int id, CefRefPtr<CefClient> client, const CefBrowserSettings& settings,
              const CefString& initial_url);

  // Engine thread: creates the window and starts creating the page target. False when the
  // window cannot be created.
  bool Create(const CefWindowInfo& info);

  // CefBrowser
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == static_cast<CefBrowser*>(this); }
  int GetIdentifier() override { return id_; }

  // CefBrowserHost
  cef_window_handle_t GetWindowHandle() override { return hwnd_.load(); }
  void CloseBrowser(bool force_close) override;
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }

  // Engine thread.
  void Navigate(const std::string& frame_id, const std::string& url);
  void Evaluate(const std::string& code);
  void OnPopupTarget(const std::string& target_id);
  // The engine stops: the window goes, the client hears OnBeforeClose.
  void CloseForShutdown();
  const std::string& target_id() const { return target_id_; }
  const std::string& session_id() const { return session_id_; }
  CefRefPtr<CefFrame> FrameFor(const std::string& frame_id) override;

 private:
  // PageSession::Browser
  void Send(const std::string& method, const Json& params, DevToolsRouter::Reply reply) override;
  CefRefPtr<CefBrowser> Self() override { return this; }
  void OpenExternal(const std::string& url) override;

  // The window's handlers; the window holds a reference until its last message.
  void BindWindow();
  void Call(const std::string& method, const Json& params, DevToolsRouter::Reply reply = {});
  void Attach(const std::string& target_id);
  void Setup();
  void Resize(int width, int height);
  void SendMouse(const char* type, LPARAM lp, WPARAM wp, const char* button, int clicks);
  void SendKey(const char* type, WPARAM vk, LPARAM lp);
  void SendChar(wchar_t c);
  void InsertText(const std::wstring& text);
  void Close(bool force);
  void Finish(bool destroy_window);

  const int id_;
  CefRefPtr<CefClient> client_;
  const cef_color_t background_;
  const CefString initial_url_;
  BrowserWindow window_;             // engine thread
  std::atomic<HWND> hwnd_{nullptr};  // its handle, for the host's thread too
  std::string target_id_;
  std::string session_id_;
  int width_ = 0;
  int height_ = 0;
  bool ready_ = false;
  bool closing_ = false;
  bool finished_ = false;
  CharComposer chars_;
  PageSession page_;

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};
