// The chat pane's skin file beside the program, restored from its backup at start-up when it
// is missing (the chat module may have lost it in an update).
#pragma once

#include <string>

struct ChatSkinFiles {
  std::string file;    // "<program folder>\QVChatSkin.ini"
  std::string backup;  // "<program folder>\QVChatSkin.bak"
};
ChatSkinFiles ChatSkinFilesIn(const std::string& programDir);

// A skin file that is there stays as it is; a missing one is copied from the backup when
// there is one; without either nothing changes.
void RestoreChatSkin(const ChatSkinFiles& files);
