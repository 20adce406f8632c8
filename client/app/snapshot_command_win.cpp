#include "snapshot_command_win.h"

#include <string>

#include "app_win.h"
#include "chat_ex_win.h"
#include "log_file.h"
#include "snapshot_paths.h"
#include "snapshot_win.h"

namespace {
constexpr int kSnapshotQuality = 80;
constexpr unsigned kSnapshotSavedText = 13105;  // the resource library's "saved as %s"
}  // namespace

void OnSnapshotCommand(CQVChatEx* chat) {
  std::string fileName;
  const winfx::App* app = winfx::App::Get();
  const SnapshotOutcome outcome = SnapshotWindow(app ? app->MainWindow() : nullptr, &fileName, kSnapshotQuality);
  // Only a picture that is there is announced: a line naming a missing file would mislead.
  if (outcome != SnapshotOutcome::Written) return;
  const std::string text = FormatWithFileName(app->LoadText(kSnapshotSavedText), fileName);
  if (chat && chat->IsWindow())
    chat->AppendChatLine(text, kSnapshotLineColour, kSnapshotLineSize);
  else
    TLOG("snapshot announced without a chat pane: %s", text.c_str());
}
