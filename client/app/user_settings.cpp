#include "user_settings.h"

#include <cstring>

namespace {

struct NumberKey {
  const char* key;
  int32_t UserSettings::*field;
  int32_t defaultValue;
};

// In the order they are read.
const NumberKey kNumberKeys[] = {
    {"EnableAnimate", &UserSettings::enableAnimate, 1}, {"EnableSound", &UserSettings::enableSound, 1},
    {"Watchable", &UserSettings::watchable, 0},         {"ThemeSound", &UserSettings::themeSound, 1},
    {"Language", &UserSettings::language, 0},           {"ListenMode", &UserSettings::listenMode, 1},
    {"ShowItemTip", &UserSettings::showItemTip, 1},     {"ShowFlash", &UserSettings::showFlash, 1},
};

bool CopyWhole(const std::string& text, char* field, size_t width) {
  if (text.size() >= width) return false;
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

SettingsRead ReadUserSettings(SettingsSource& source, const std::string& programDir, UserSettings* out) {
  std::memset(out, 0, sizeof *out);
  for (const NumberKey& k : kNumberKeys) out->*k.field = source.Number(k.key).value_or(k.defaultValue);

  SettingsRead read;
  const std::optional<std::string> stored = source.Text(kSnapshotPathKey);
  if (stored && !stored->empty()) {
    read.storedLength = stored->size();
    read.snapshotPath =
        CopyWhole(*stored, out->snapshotPath, sizeof out->snapshotPath) ? SnapshotPathFrom::Stored : SnapshotPathFrom::TooLong;
    return read;
  }
  // A program folder too long for the record leaves the path empty: no snapshot folder.
  if (!CopyWhole(programDir + "\\snapshot", out->snapshotPath, sizeof out->snapshotPath))
    read.snapshotPath = SnapshotPathFrom::TooLong;
  return read;
}
