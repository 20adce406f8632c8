#include "chat_skin_win.h"

#include <windows.h>

#include "log_file.h"

namespace {

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

ChatSkinFiles ChatSkinFilesIn(const std::string& programDir) {
  if (programDir.empty()) return {};  // never the current folder's files
  const std::string folder = programDir + "\\";
  return ChatSkinFiles{folder + "QVChatSkin.ini", folder + "QVChatSkin.bak"};
}

void RestoreChatSkin(const ChatSkinFiles& files) {
  if (files.file.empty() || FileExists(files.file) || !FileExists(files.backup)) return;
  if (CopyFileA(files.backup.c_str(), files.file.c_str(), FALSE))
    TLOG("chat skin %s restored from %s", files.file.c_str(), files.backup.c_str());
  else
    TLOG("chat skin %s could not be restored from %s (%lu)", files.file.c_str(), files.backup.c_str(),
         GetLastError());
}
