// skinbox: shows one of the client's skinned boxes on its own, with the client's resource
// library and default skin, for the demo and for looking at them. When the current folder
// holds the shared folder's control skin (share\odctrls), the control library is started with
// it first, as the client does.
//   skinbox msgbox TEXT [TYPE] [SECONDS]    prints the result
//   skinbox about
//   skinbox wait TEXT
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "about_dlg_win.h"
#include "app_win.h"
#include "log_file.h"
#include "msg_box_win.h"
#include "od_ctrl_win.h"
#include "wait_dlg_win.h"

CLogFile g_logFile("skinbox.log");

namespace {

class SkinBoxApp : public winfx::App {
 public:
  bool InitInstance() override {
    HMODULE resources = LoadLibraryA("RXTessaroMobile_Res.dll");
    if (!resources) {
      std::printf("RXTessaroMobile_Res.dll not found\n");
      return false;
    }
    SetResourceHandle(resources);
    const char kControlSkin[] = "share\\odctrls\\rxTessaroMobile_skn.ini";
    if (GetFileAttributesA(kControlSkin) != INVALID_FILE_ATTRIBUTES) od::ODCtrl::Start(kControlSkin, 1);
    const int argc = __argc;
    char** argv = __argv;
    const std::string what = argc > 1 ? argv[1] : "msgbox";
    INT_PTR result = 0;
    if (what == "msgbox") {
      const std::string text = argc > 2 ? argv[2] : "";
      const UINT type = argc > 3 ? static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)) : MB_OK;
      const int seconds = argc > 4 ? std::atoi(argv[4]) : 0;
      result = skin::CQVMsgBox(text, type, seconds).DoModal(nullptr);
    } else if (what == "about") {
      skin::AboutTexts texts{"Tessaro table client", "Tessaro", "1.05.2026.255", "", "Qorvan Games",
                             "Copyright (C) 2026 Qorvan"};
      result = skin::CQVAboutDlg(texts).DoModal(nullptr);
    } else if (what == "wait") {
      skin::CQVWaitDlg wait(argc > 2 ? argv[2] : "", 0, nullptr);
      result = wait.DoModal();
    }
    std::printf("result %d\n", static_cast<int>(result));
    std::fflush(stdout);
    return false;
  }
};

SkinBoxApp app;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return app.Main(instance); }
