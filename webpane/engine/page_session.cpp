/*
 * Drives one page target over DevTools. SendSetup issues the enabling calls, the binding, the
 * script and Fetch interception, then the viewport and screencast, and only then lets the page
 * run. OnEvent turns the page's events into calls on the client's handlers. It records document
 * requests by id so that a later failure can name its frame and address. Schemes Chromium does not
 * load never reach Page.navigate; they go to the request handler and then to the operating system.
 */
#include "page_session.h"

#include "log_file.h"
#include "net_error.h"
#include "page_script.h"

namespace {

// A request holding only a URL and method, built from DevTools data for OnBeforeBrowse.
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

}  // namespace

void PageSession::SendSetup(int width, int height, cef_color_t background, DevToolsRouter::Reply done) {
  // The colour is read as ARGB: 0x80FF0000 gives r 255, g 0, b 0 and a 128/255, about 0.5.
  const Json colour = {{"r", (background >> 16) & 0xFF},
                       {"g", (background >> 8) & 0xFF},
                       {"b", background & 0xFF},
                       {"a", ((background >> 24) & 0xFF) / 255.0}};
  Send("Page.enable", Json::object());
  Send("Runtime.enable", Json::object());
  Send("Network.enable", {{"maxTotalBufferSize", 0}, {"maxResourceBufferSize", 0}});
  // The binding is added before the script so that new documents can find it when they report.
  Send("Runtime.addBinding", {{"name", std::string(kPageBindingName)}});
  Send("Page.addScriptToEvaluateOnNewDocument", {{"source", std::string(kPageScript)}});
  Send("Emulation.setFocusEmulationEnabled", {{"enabled", true}});
  Send("Emulation.setDefaultBackgroundColorOverride", {{"color", colour}});
  // Document requests pause so that the request handler can cancel navigations.
  Send("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*"}, {"resourceType", "Document"},
                                                   {"requestStage", "Request"}}})}});
  SendViewport(width, height, false);
  // If the target waits for a debugger, it runs only now, after the script, interception and
  // viewport are in place; done gets this call's reply.
  Send("Runtime.runIfWaitingForDebugger", Json::object(), std::move(done));
}

void PageSession::SendViewport(int width, int height, bool restart_screencast) {
  Send("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
  // With restart_screencast, the running screencast is stopped first so that it starts again with
  // the new maximum size.
  if (restart_screencast) Send("Page.stopScreencast", Json::object());
  Send("Page.startScreencast", {{"format", "jpeg"}, {"quality", 85}, {"maxWidth", width},
                                {"maxHeight", height}, {"everyNthFrame", 1}});
}

void PageSession::Navigate(const std::string& frame_id, bool main_frame, const std::string& url) {
  if (url.empty()) {
    TLOG("load of an empty address ignored");
    return;
  }
  // "mailto:x", for example, goes to OnExternalNavigation and is never sent to Page.navigate.
  if (!ChromiumLoadsScheme(url)) return OnExternalNavigation(url);
  Json params = {{"url", url}};
  if (!main_frame) params["frameId"] = frame_id;
  Send("Page.navigate", params, [url](const Json&, const std::string& error) {
    if (!error.empty()) TLOG("navigating to %.200s refused: %s", url.c_str(), error.c_str());
  });
}

void PageSession::OnEvent(const std::string& method, const Json& params) {
  if (method == "Runtime.bindingCalled") {
    if (params.value("name", std::string()) == kPageBindingName)
      OnBindingCalled(params.value("payload", std::string()));
  } else if (method == "Fetch.requestPaused") {
    OnRequestPaused(params);
  } else if (method == "Network.requestWillBeSent") {
    // Only document requests are recorded, keyed by requestId; loadingFinished drops the entry
    // again.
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
    TLOG("the page of browser %d crashed", browser_->Self()->GetIdentifier());
  }
}

void PageSession::OnBindingCalled(const std::string& payload) {
  const PageNotice notice = ParsePageNotice(payload);
  if (notice.kind == PageNotice::kTitle) {
    // Titles are deduplicated here as well, because the script's memory of the last title starts
    // afresh with each document.
    if (notice.text == last_title_) return;
    last_title_ = notice.text;
    if (auto display = client_->GetDisplayHandler()) display->OnTitleChange(browser_->Self(), notice.text);
  } else if (notice.kind == PageNotice::kNavigate) {
    OnExternalNavigation(notice.text);  // the page script has already stopped it
  }
}

void PageSession::OnExternalNavigation(const std::string& url) {
  // Chromium must never see these: a tab that tries one stops taking mouse input.
  CefRefPtr<CefBrowser> self = browser_->Self();
  auto handler = client_->GetRequestHandler();
  // A true result from OnBeforeBrowse cancels the navigation. The request is presented as a
  // main-frame GET that is not a redirect.
  if (handler && handler->OnBeforeBrowse(self, self->GetMainFrame(), new RequestImpl(url, "GET"), false)) {
    TLOG("navigation to %.200s cancelled", url.c_str());
    return;
  }
  bool allow = false;
  // allow starts false, so the operating system opens the URL only when the handler sets it;
  // without a request handler nothing opens.
  if (handler) handler->OnProtocolExecution(self, url, allow);
  if (allow) browser_->OpenExternal(url);
}

void PageSession::OnRequestPaused(const Json& params) {
  const std::string request_id = params.value("requestId", std::string());
  const Json request = params.value("request", Json::object());
  const std::string url = request.value("url", std::string());
  bool cancel = false;
  if (auto handler = client_->GetRequestHandler()) {
    cancel = handler->OnBeforeBrowse(browser_->Self(), browser_->FrameFor(params.value("frameId", std::string())),
                                     new RequestImpl(url, request.value("method", std::string("GET"))),
                                     params.contains("redirectedRequestId"));
  }
  if (cancel) {
    TLOG("navigation to %.200s cancelled", url.c_str());
    // Each paused request must be failed or continued, or the document load stays paused.
    Send("Fetch.failRequest", {{"requestId", request_id}, {"errorReason", "Aborted"}});
  } else {
    Send("Fetch.continueRequest", {{"requestId", request_id}});
  }
}

void PageSession::OnLoadingFailed(const Json& params) {
  auto it = documents_.find(params.value("requestId", std::string()));
  // Failures of requests not recorded as documents, such as images or scripts, are ignored.
  if (it == documents_.end()) return;
  const DocumentRequest doc = it->second;
  documents_.erase(it);
  // A missing errorText is treated as net::ERR_FAILED, which maps to -2.
  const std::string text = params.value("errorText", std::string("net::ERR_FAILED"));
  const int code = NetErrorCodeFromName(text);
  TLOG("load of %.200s failed: %s (%d)", doc.url.c_str(), text.c_str(), code);
  if (auto load = client_->GetLoadHandler())
    load->OnLoadError(browser_->Self(), browser_->FrameFor(doc.frame_id), static_cast<cef_errorcode_t>(code),
                      text, doc.url);
}

void PageSession::OnWindowOpen(const Json& params) {
  const std::string url = params.value("url", std::string());
  CefPopupFeatures features;
  CefWindowInfo info;
  CefRefPtr<CefClient> client = client_;
  CefBrowserSettings settings;
  // Features, window info, client and settings are defaults. Whatever the handler changes in them
  // is discarded, since no pop-up browser is created.
  bool no_script_access = false;
  bool cancel = false;
  CefRefPtr<CefBrowser> self = browser_->Self();
  if (auto life = client_->GetLifeSpanHandler()) {
    cancel = life->OnBeforePopup(self, self->GetMainFrame(), url, params.value("windowName", std::string()),
                                 WOD_NEW_POPUP, params.value("userGesture", false), features, info, client,
                                 settings, &no_script_access);
  }
  // Chromium has opened the pop-up as a page of its own; the engine closes that page either way.
  if (!cancel) TLOG("pop-up to %.200s closed: the pane opens no pop-up browsers", url.c_str());
}
