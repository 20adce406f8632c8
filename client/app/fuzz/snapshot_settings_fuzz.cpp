// The snapshot folder and the chat line format as the registry and the resource library give
// them: the first line is "SnapshotPath", the rest the format of the announcing text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "snapshot_paths.h"
#include "user_settings.h"

namespace {

class OneText : public SettingsSource {
 public:
  explicit OneText(std::string path) : path_(std::move(path)) {}
  std::optional<int32_t> Number(const char*) override { return std::nullopt; }
  std::optional<std::string> Text(const char*) override { return path_; }

 private:
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t end = text.find('\n');
  OneText source(text.substr(0, end));
  const std::string format = end == std::string::npos ? "" : text.substr(end + 1);

  UserSettings settings;
  ReadUserSettings(source, "C:\\game", &settings);
  if (std::memchr(settings.snapshotPath, 0, sizeof settings.snapshotPath) == nullptr) __builtin_trap();
  const std::string folder = settings.snapshotPath;
  if (CheckSnapshotFolder(folder) == FolderCheck::Ok) {
    const std::string name = SnapshotFileName(folder, SnapshotTime{9999, 12, 31, 23, 59, 59, 999});
    if (name.size() > kMaxFileNameBytes) __builtin_trap();
    for (const std::string& level : FolderLevels(folder))
      if (level.empty() || level.size() > folder.size() || folder.compare(0, level.size(), level) != 0)
        __builtin_trap();  // every level is a leading part of the folder
  }
  const std::string line = SnapshotChatLine(format, folder);
  if (line.size() > format.size() + folder.size() + 32) __builtin_trap();
  SnapshotTime t;
  (void)ParseSnapshotTime(format, &t);
  return 0;
}
