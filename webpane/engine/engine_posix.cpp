// Off Windows the engine has no Chromium behind it: the portable parts (handler, application
// object) are built and tested natively against these.
#include "cef_api.h"

void CefEnableHighDPISupport() {}

bool CefInitialize(const CefMainArgs&, const CefSettings&, CefRefPtr<CefApp>, void*) { return false; }

void CefShutdown() {}

void CefQuitMessageLoop() {}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo&, CefRefPtr<CefClient>, const CefString&,
                                   const CefBrowserSettings&, CefRefPtr<CefRequestContext>) {
  return false;
}
