// Tunelet: the single-instance sound server. A hidden window takes the requests; the
// program ends when the last client window that spoke to it is gone.
#include <windows.h>

#include <memory>

#include "MainFrm_win.h"
#include "app_win.h"
#include "handles_win.h"
#include "log_file.h"

CLogFile g_logFile(".\\tunelet.log");

namespace {

class CTuneletApp : public winfx::App {
 public:
  bool InitInstance() override {
    mutex_.reset(CreateMutexA(nullptr, TRUE, "Tunelet Should Only Run One Time!"));
    if (!mutex_ || GetLastError() == ERROR_ALREADY_EXISTS) return false;
    frame_.reset(new CMainFrame);
    if (!frame_->CreateFrame()) return false;
    SetMainWindow(frame_->Handle());
    return true;
  }

  int ExitInstance() override {
    frame_.reset();  // the players go with the window
    mutex_.reset();
    return 0;
  }

 private:
  winfx::UniqueHandle mutex_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  CTuneletApp app;
  return app.Main(instance);
}
