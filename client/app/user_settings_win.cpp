#include "user_settings_win.h"

#include <windows.h>

#include "app_win.h"
#include "folders_win.h"
#include "log_file.h"
#include "registry_win.h"

namespace {

// The framework's profile numbers are 32-bit words; texts are taken whole.
class RegistrySource : public SettingsSource {
 public:
  explicit RegistrySource(const std::string& path) { open_ = key_.Open(HKEY_CURRENT_USER, path.c_str()); }
  std::optional<int32_t> Number(const char* key) override {
    if (!open_) return std::nullopt;
    const std::optional<DWORD> value = key_.Dword(key);
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
  }
  std::optional<std::string> Text(const char* key) override {
    return open_ ? key_.WholeString(key) : std::nullopt;
  }

 private:
  winfx::RegKey key_;
  bool open_ = false;
};

}  // namespace

SettingsRead LoadUserSettings(UserSettings* out) {
  const winfx::App* app = winfx::App::Get();
  RegistrySource source(app ? app->ProfileKeyPath(kSettingsSection) : std::string());
  const SettingsRead read = ReadUserSettings(source, winfx::ProgramFolder(), out);
  if (read.snapshotPath == SnapshotPathFrom::TooLong)
    TLOG("【LoadUserSettings】the snapshot folder (%u bytes) does not fit %u bytes: refused",
         static_cast<unsigned>(read.storedLength ? read.storedLength : winfx::ProgramFolder().size() + 9),
         static_cast<unsigned>(sizeof out->snapshotPath));
  return read;
}
