// The client handler of every browser the pane creates: open browsers, title, pop-ups, load
// errors with retries of the game page, and the navigation filter. Its callbacks run on the
// engine's user-interface thread; the pane's exports use its state from the host's thread.
#pragma once

#include <list>
#include <mutex>

#include "engine/cef_api.h"
#include "pane_host.h"

class SimpleHandler : public CefClient,
                      public CefDisplayHandler,
                      public CefLifeSpanHandler,
                      public CefLoadHandler,
                      public CefRequestHandler {
 public:
  SimpleHandler();
  ~SimpleHandler() override;

  // The one handler of the loaded library (null before it is created and after it is gone).
  static SimpleHandler* GetInstance();

  void AttachHost(PaneHost* host);
  void DetachHost();

  // CefClient
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // CefDisplayHandler
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;

  // CefLifeSpanHandler
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                     const CefString& target_url, const CefString& target_frame_name,
                     cef_window_open_disposition_t target_disposition, bool user_gesture,
                     const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   ErrorCode errorCode, const CefString& errorText,
                   const CefString& failedUrl) override;

  // CefRequestHandler
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request, bool is_redirect) override;
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url,
                           bool& allow_os_execution) override;

  // Used by the pane's exports on the host's thread.
  void SetCurrentUrl(const CefString& url);
  CefString current_url();
  CefRefPtr<CefBrowser> FirstBrowser();
  size_t browser_count();
  void CountLoad();
  int load_count();

 private:
  std::mutex lock_;  // guards the three fields below
  std::list<CefRefPtr<CefBrowser>> open_browsers_;
  CefString current_url_;
  int load_count_ = 0;

  // Held while the host is called, so that detaching waits for a call in progress.
  std::mutex host_lock_;
  PaneHost* host_ = nullptr;

  IMPLEMENT_REFCOUNTING(SimpleHandler);
};
