#include "snapshot_paths.h"

#include <cstdio>

#include "chat_markup.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// "C:\..." (drive and root) or "\\server\share..." (a network share).
bool IsDrivePath(const std::string& p) { return p.size() >= 3 && IsLetter(p[0]) && p[1] == ':' && IsSeparator(p[2]); }
bool IsSharePath(const std::string& p) { return p.size() >= 5 && IsSeparator(p[0]) && IsSeparator(p[1]) && !IsSeparator(p[2]); }

// Index of each separator outside double-byte characters.
std::vector<size_t> Separators(const std::string& p) {
  std::vector<size_t> at;
  for (size_t i = 0; i < p.size(); ++i) {
    if (IsGbkLead(static_cast<unsigned char>(p[i])) && i + 1 < p.size()) {
      ++i;
      continue;
    }
    if (IsSeparator(p[i])) at.push_back(i);
  }
  return at;
}

// "\<year>年" ... ".jpg": the name part is at most this long (a year of four digits).
constexpr size_t kNameBytes = 1 + 4 + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 3 + 4;

}  // namespace

const char* FolderCheckText(FolderCheck check) {
  switch (check) {
    case FolderCheck::Ok: return "usable";
    case FolderCheck::Empty: return "empty";
    case FolderCheck::Relative: return "not a full path (drive and root, or a network share)";
    case FolderCheck::TooLong: return "too long for a picture's file name";
  }
  return "?";
}

FolderCheck CheckSnapshotFolder(const std::string& folder) {
  if (folder.empty()) return FolderCheck::Empty;
  if (!IsDrivePath(folder) && !IsSharePath(folder)) return FolderCheck::Relative;
  // A share needs its share name: "\\server" alone names no folder.
  if (IsSharePath(folder)) {
    const std::vector<size_t> seps = Separators(folder);
    if (seps.size() < 3 || seps[2] + 1 >= folder.size() || IsSeparator(folder[seps[2] + 1])) return FolderCheck::Relative;
  }
  if (TrimFolder(folder).size() + kNameBytes > kMaxFileNameBytes) return FolderCheck::TooLong;
  return FolderCheck::Ok;
}

std::string TrimFolder(const std::string& folder) {
  std::string out = folder;
  const std::vector<size_t> seps = Separators(out);
  size_t end = out.size();
  for (auto it = seps.rbegin(); it != seps.rend() && *it + 1 == end; ++it) end = *it;
  out.resize(end);
  if (out.size() == 2 && out[1] == ':') out += '\\';  // "C:" alone is the drive's current folder
  return out;
}

std::vector<std::string> FolderLevels(const std::string& folder) {
  std::vector<std::string> levels;
  const std::string path = TrimFolder(folder);
  const std::vector<size_t> seps = Separators(path);
  // Separators that belong to the root: "C:\" has one, "\\server\share\" three.
  const size_t rootSeps = IsDrivePath(path) ? 1 : IsSharePath(path) ? 4 : 0;
  for (size_t i = rootSeps; i < seps.size(); ++i) levels.push_back(path.substr(0, seps[i]));
  if (!(IsDrivePath(path) && path.size() == 3)) levels.push_back(path);
  return levels;
}

std::string SnapshotFileName(const std::string& folder, const SnapshotTime& t) {
  // 年 月 日 时 分 秒 in GBK, whatever the compiler's own character set.
  char name[64];
  std::snprintf(name, sizeof name, "\\%04d\xC4\xEA%02d\xD4\xC2%02d\xC8\xD5%02d\xCA\xB1%02d\xB7\xD6%02d\xC3\xEB%03d.jpg",
                t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
  std::string base = TrimFolder(folder);
  if (!base.empty() && IsSeparator(base.back())) base.pop_back();  // a bare root: "C:" + "\name"
  return base + name;
}

bool ParseSnapshotTime(const std::string& text, SnapshotTime* out) {
  SnapshotTime t = {};
  int used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second, &t.millisecond, &used) != 7 ||
      static_cast<size_t>(used) != text.size())
    return false;
  if (t.year < 1601 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59 || t.millisecond < 0 || t.hour < 0 || t.minute < 0 || t.second < 0)
    return false;
  *out = t;
  return true;
}

std::string FormatWithFileName(const std::string& format, const std::string& fileName) {
  std::string out;
  bool named = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 's' && !named) {
        out += fileName;
        named = true;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

std::string SnapshotChatLine(const std::string& format, const std::string& fileName) {
  return chat::FormatChatLine(FormatWithFileName(format, fileName), kSnapshotLineColour, kSnapshotLineSize);
}
