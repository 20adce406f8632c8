// The process-level application object handed to the engine at initialisation.
#pragma once

#include "engine/cef_api.h"

class SimpleApp : public CefApp, public CefBrowserProcessHandler {
 public:
  SimpleApp() = default;

  // Host's thread, inside CefInitialize.
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }

 private:
  IMPLEMENT_REFCOUNTING(SimpleApp);
};
