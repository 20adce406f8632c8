// Where a snapshot goes: the checks on the snapshot folder, the folders to create level by
// level, the picture's file name, and the chat line that announces it. Paths are GBK bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a folder name from the settings is fit for. Only a full path (drive and root, or a
// network share) may be used: anything else would be taken relative to whatever folder the
// process happens to be in.
enum class FolderCheck { Ok, Empty, Relative, TooLong };
const char* FolderCheckText(FolderCheck check);
// The folder must fit the system's 260-byte paths with room for a picture's name.
FolderCheck CheckSnapshotFolder(const std::string& folder);

// The folder without trailing separators (a bare root "C:\" keeps its separator).
std::string TrimFolder(const std::string& folder);

// The folders to create, outermost first, for a full path: every prefix ending before a
// separator ('\' or '/') past the drive or share, then the path itself. Double-byte GBK
// characters are stepped over whole: their second byte may be 0x5C, the same as '\'.
std::vector<std::string> FolderLevels(const std::string& folder);

struct SnapshotTime {
  int year, month, day, hour, minute, second, millisecond;
};

// "<folder>\<year>年<month>月<day>日<hour>时<minute>分<second>秒<ms>.jpg" in GBK, numbers
// zero-padded to 4, 2 and 3 digits.
std::string SnapshotFileName(const std::string& folder, const SnapshotTime& t);
// The longest file name the system's ANSI calls take (without the terminator).
constexpr size_t kMaxFileNameBytes = 259;

// "YYYY-MM-DD HH:MM:SS.mmm" → a time; false on anything else or out-of-range fields.
bool ParseSnapshotTime(const std::string& text, SnapshotTime* out);

// The announcing text: `format` (a resource string) with its first "%s" replaced by the
// file name and "%%" read as "%"; any other '%' stays as it is, so a format with other
// conversions can never read arguments that are not there.
std::string FormatWithFileName(const std::string& format, const std::string& fileName);

// The line the chat pane gets for a written snapshot: blue (0x00FF0000), size 10, bold.
constexpr uint32_t kSnapshotLineColour = 0x00FF0000;
constexpr int kSnapshotLineSize = 10;
std::string SnapshotChatLine(const std::string& format, const std::string& fileName);
