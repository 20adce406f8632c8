// The player's settings shared by the lobby's games: section "Settings" of the client's own
// registry key. The client acts only on the snapshot folder; the rest is loaded with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct UserSettings {
  int32_t watchable;
  int32_t enableSound;
  int32_t enableAnimate;
  char snapshotPath[260];
  int32_t themeSound;
  int32_t language;
  int32_t listenMode;
  int32_t showItemTip;
  int32_t showFlash;
};
static_assert(sizeof(UserSettings) == 8 * 4 + 260, "the settings record keeps its storage layout");

constexpr char kSettingsSection[] = "Settings";
constexpr char kSnapshotPathKey[] = "SnapshotPath";

// Where the values come from (the registry in the program, a table in tests); nothing when a
// value is missing or of another type. Texts come whole, however long.
class SettingsSource {
 public:
  virtual ~SettingsSource() = default;
  virtual std::optional<int32_t> Number(const char* key) = 0;
  virtual std::optional<std::string> Text(const char* key) = 0;
};

enum class SnapshotPathFrom { Stored, Default, TooLong };

struct SettingsRead {
  SnapshotPathFrom snapshotPath = SnapshotPathFrom::Default;
  size_t storedLength = 0;  // bytes of the stored "SnapshotPath" when there is one
};

// Zeroes the record, then reads the keys in the order the other programs of the key do:
// "EnableAnimate", "EnableSound", "Watchable", "ThemeSound", "Language", "ListenMode",
// "ShowItemTip", "ShowFlash", "SnapshotPath". A missing or empty "SnapshotPath" becomes
// programDir + "\snapshot". A stored path that does not fit the record is refused whole:
// snapshotPath stays empty (a cut path would name another folder).
SettingsRead ReadUserSettings(SettingsSource& source, const std::string& programDir, UserSettings* out);
