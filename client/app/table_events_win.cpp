#include "table_events_win.h"

#include "log_file.h"
#include "main_frame_win.h"
#include "msg_box_win.h"
#include "prompt_dlg_win.h"
#include "table_texts.h"
#include "tessaro_app_win.h"

std::string lastServerText;
int trusteeNoticeSeen = 1;

namespace {
const char kSource[] = "MainFrm.cpp";
}

void LeaveTableAndQuit() {
  theApp.socket.Leave();
  theApp.RequestLeave();
}

int OnSocketText(const char* text, UINT, int) {
  LogFormat(&g_logFile, "%s(%d), 进入QVSocketMsgMoxStr", kSource, __LINE__);
  lastServerText = text ? text : "";
  LogFormat(&g_logFile, "%s", lastServerText.c_str());
  if (table_texts::AnnouncesEnd(lastServerText)) {
    trusteeNoticeSeen = 0;
    ShowServerMessage(lastServerText, 0, 0, 0, 0);
    LeaveTableAndQuit();
  }
  return 1;
}

int OnSocketPrompt(UINT stringId, UINT style, int countdown) {
  LogFormat(&g_logFile, "QVSocketmsgBoxID::nIDPrompt::nType :: nIDHelp  %d, %d, %d，, %d", static_cast<int>(stringId),
            static_cast<int>(style), countdown, trusteeNoticeSeen);
  if (table_texts::IsTrusteeNotice(lastServerText) && trusteeNoticeSeen == 0) trusteeNoticeSeen = 1;
  return 1;
}

namespace {
int RunPrompt(const std::string& text, int pictureIndex) {
  if (!theApp.theme.MessageDialogPicture(0)) {
    // Before the frame stands the theme is not read yet: the skinned box shows the text.
    return skin::ShowMessageBox(text, MB_OK | MB_ICONINFORMATION, 0);
  }
  CPromptDlg dialog(text, pictureIndex);
  HWND owner = theApp.mainFrame ? theApp.mainFrame->Handle() : nullptr;
  const INT_PTR result = dialog.DoModal(owner);
  if (result == -1) TLOG("the prompt dialog could not be shown: %s", text.c_str());
  return static_cast<int>(result);
}
}  // namespace

int ShowServerMessage(const std::string& text, int pictureIndex, int, int, int) {
  if (table_texts::IsBeansFailure(text)) {
    RunPrompt(text, pictureIndex);
    LeaveTableAndQuit();
    return 1;
  }
  const std::string shown = table_texts::IsMemberNotice(text) ? table_texts::kMemberNoticeText : text;
  return RunPrompt(shown, pictureIndex);
}
