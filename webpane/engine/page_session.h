// The DevTools side of one browser: setting up its page target, loading addresses, and the
// page's events turned into the client's handler calls. Runs on the engine's thread; the
// browser supplies the wire, its frames and the operating system's "open".
#pragma once

#include <map>
#include <string>

#include "cef_api.h"
#include "devtools_router.h"

class PageSession {
 public:
  class Browser {
   public:
    virtual ~Browser() = default;
    // One call on the page's session.
    virtual void Send(const std::string& method, const Json& params, DevToolsRouter::Reply reply) = 0;
    virtual CefRefPtr<CefBrowser> Self() = 0;
    virtual CefRefPtr<CefFrame> FrameFor(const std::string& frame_id) = 0;
    // The operating system's handler opens url (only after the request handler allowed it).
    virtual void OpenExternal(const std::string& url) = 0;
  };

  PageSession(Browser* browser, CefRefPtr<CefClient> client) : browser_(browser), client_(client) {}

  // The calls that prepare a fresh page target, in order; done runs after the last answer.
  void SendSetup(int width, int height, cef_color_t background, DevToolsRouter::Reply done);
  void SendViewport(int width, int height, bool restart_screencast);
  // Page.navigate of frame_id ("" or the target's id for the main frame), except for schemes
  // Chromium must not see: those go to the request handler.
  void Navigate(const std::string& frame_id, bool main_frame, const std::string& url);
  void OnEvent(const std::string& method, const Json& params);

 private:
  void Send(const std::string& method, const Json& params, DevToolsRouter::Reply reply = {}) {
    browser_->Send(method, params, std::move(reply));
  }
  void OnBindingCalled(const std::string& payload);
  void OnExternalNavigation(const std::string& url);
  void OnRequestPaused(const Json& params);
  void OnLoadingFailed(const Json& params);
  void OnWindowOpen(const Json& params);

  Browser* browser_;
  CefRefPtr<CefClient> client_;
  std::string last_title_;
  struct DocumentRequest {
    std::string frame_id;
    std::string url;
  };
  std::map<std::string, DocumentRequest> documents_;  // Network requestId -> document load
};
