#include "simple_handler.h"

#include "error_page.h"
#include "log_file.h"
#include "url_policy.h"

namespace {

SimpleHandler* g_instance = nullptr;

// Retries of the game page stop once this many loads have been counted.
constexpr int kMaxCountedLoads = 3;

cef_window_handle_t WindowOf(const CefRefPtr<CefBrowser>& browser) {
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  return host ? host->GetWindowHandle() : nullptr;
}

}  // namespace

SimpleHandler::SimpleHandler() { g_instance = this; }

SimpleHandler::~SimpleHandler() {
  if (g_instance == this) g_instance = nullptr;
}

SimpleHandler* SimpleHandler::GetInstance() { return g_instance; }

void SimpleHandler::AttachHost(PaneHost* host) {
  std::lock_guard<std::mutex> guard(host_lock_);
  host_ = host;
}

void SimpleHandler::DetachHost() {
  std::lock_guard<std::mutex> guard(host_lock_);
  host_ = nullptr;
}

void SimpleHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
  std::lock_guard<std::mutex> guard(host_lock_);
  if (host_) host_->SetWindowTitle(WindowOf(browser), title);
}

bool SimpleHandler::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>,
                                  const CefString& target_url, const CefString&,
                                  cef_window_open_disposition_t, bool, const CefPopupFeatures&,
                                  CefWindowInfo&, CefRefPtr<CefClient>&, CefBrowserSettings&,
                                  bool*) {
  const std::string url = target_url.ToString();
  std::lock_guard<std::mutex> guard(host_lock_);
  if (IsCloseRequest(url)) {
    if (host_) host_->PostClose(WindowOf(browser));
  } else if (IsWebAddress(url)) {
    if (host_) host_->OpenInSystem(target_url);
  } else {
    TLOG("pop-up to %s dropped: only web addresses are opened outside the pane", url.c_str());
  }
  return true;
}

void SimpleHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  std::lock_guard<std::mutex> guard(lock_);
  open_browsers_.push_back(browser);
}

bool SimpleHandler::DoClose(CefRefPtr<CefBrowser>) { return false; }

void SimpleHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  bool now_empty;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = open_browsers_.begin(); it != open_browsers_.end(); ++it) {
      if ((*it)->IsSame(browser)) {
        open_browsers_.erase(it);
        break;
      }
    }
    now_empty = open_browsers_.empty();
  }
  if (now_empty) CefQuitMessageLoop();
}

void SimpleHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                ErrorCode errorCode, const CefString& errorText,
                                const CefString& failedUrl) {
  if (errorCode == ERR_ABORTED) return;

  const std::string page = BuildErrorPage(failedUrl.ToString(), errorText.ToString(), errorCode);
  if (frame) frame->LoadString(page, failedUrl);

  // The host's address (the game page, with this seat's ticket) belongs to the browser its
  // LoadURL drives, the first one; any other browser (a notice page) only shows the error.
  CefString retry_url;
  bool retry = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const bool host_browser = browser && !open_browsers_.empty() && open_browsers_.front()->IsSame(browser);
    if (host_browser && load_count_ < kMaxCountedLoads) {
      ++load_count_;
      retry = true;
      retry_url = current_url_;
    }
  }
  if (retry && browser) {
    if (CefRefPtr<CefFrame> main = browser->GetMainFrame()) main->LoadURL(retry_url);
  }
}

bool SimpleHandler::OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                   CefRefPtr<CefRequest> request, bool) {
  return request && IsLobbyProtocol(request->GetURL().ToString16());
}

void SimpleHandler::OnProtocolExecution(CefRefPtr<CefBrowser>, const CefString& url,
                                        bool& allow_os_execution) {
  const std::string text = url.ToString();
  allow_os_execution = IsWebAddress(text);
  if (!allow_os_execution)
    TLOG("address %s not handed to the system: only web addresses are", text.c_str());
}

void SimpleHandler::SetCurrentUrl(const CefString& url) {
  std::lock_guard<std::mutex> guard(lock_);
  current_url_ = url;
}

CefString SimpleHandler::current_url() {
  std::lock_guard<std::mutex> guard(lock_);
  return current_url_;
}

CefRefPtr<CefBrowser> SimpleHandler::FirstBrowser() {
  std::lock_guard<std::mutex> guard(lock_);
  return open_browsers_.empty() ? nullptr : open_browsers_.front();
}

size_t SimpleHandler::browser_count() {
  std::lock_guard<std::mutex> guard(lock_);
  return open_browsers_.size();
}

void SimpleHandler::CountLoad() {
  std::lock_guard<std::mutex> guard(lock_);
  ++load_count_;
}

int SimpleHandler::load_count() {
  std::lock_guard<std::mutex> guard(lock_);
  return load_count_;
}
