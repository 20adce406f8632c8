// The settings record, the snapshot folder's checks and levels, the picture's file name and
// the announcing chat line.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "chat_markup.h"
#include "snapshot_paths.h"
#include "user_settings.h"

namespace {

// A registry section as a table; remembers the order the keys were asked for.
class TableSource : public SettingsSource {
 public:
  std::map<std::string, int32_t> numbers;
  std::map<std::string, std::string> texts;
  std::vector<std::string> asked;

  std::optional<int32_t> Number(const char* key) override {
    asked.push_back(key);
    auto it = numbers.find(key);
    return it == numbers.end() ? std::nullopt : std::optional<int32_t>(it->second);
  }
  std::optional<std::string> Text(const char* key) override {
    asked.push_back(key);
    auto it = texts.find(key);
    return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

UserSettings Dirty() {
  UserSettings s;
  std::memset(&s, 0xAB, sizeof s);
  return s;
}

TEST(UserSettings, EmptySectionGivesTheDefaultsInKeyOrder) {
  TableSource source;
  UserSettings s = Dirty();
  const SettingsRead read = ReadUserSettings(source, "Z:\\games\\tessaro", &s);
  EXPECT_EQ(read.snapshotPath, SnapshotPathFrom::Default);
  EXPECT_EQ((std::vector<std::string>{"EnableAnimate", "EnableSound", "Watchable", "ThemeSound", "Language",
                                      "ListenMode", "ShowItemTip", "ShowFlash", "SnapshotPath"}),
            source.asked);
  EXPECT_EQ(0, s.watchable);
  EXPECT_EQ(1, s.enableSound);
  EXPECT_EQ(1, s.enableAnimate);
  EXPECT_EQ(1, s.themeSound);
  EXPECT_EQ(0, s.language);
  EXPECT_EQ(1, s.listenMode);
  EXPECT_EQ(1, s.showItemTip);
  EXPECT_EQ(1, s.showFlash);
  EXPECT_STREQ("Z:\\games\\tessaro\\snapshot", s.snapshotPath);
  // Zeroed first: nothing of the old bytes after the path's terminator.
  const size_t used = std::strlen(s.snapshotPath) + 1;
  for (size_t i = used; i < sizeof s.snapshotPath; ++i) ASSERT_EQ(0, s.snapshotPath[i]) << i;
}

TEST(UserSettings, StoredValuesWinAndAnOverlongPathIsRefusedWhole) {
  TableSource source;
  source.numbers = {{"Watchable", 1}, {"EnableSound", 0}, {"Language", 2}, {"ShowFlash", -7}};
  source.texts = {{"SnapshotPath", "D:\\pictures"}};
  UserSettings s = Dirty();
  EXPECT_EQ(ReadUserSettings(source, "Z:\\x", &s).snapshotPath, SnapshotPathFrom::Stored);
  EXPECT_EQ(1, s.watchable);
  EXPECT_EQ(0, s.enableSound);
  EXPECT_EQ(2, s.language);
  EXPECT_EQ(-7, s.showFlash);
  EXPECT_EQ(1, s.enableAnimate);
  EXPECT_STREQ("D:\\pictures", s.snapshotPath);

  for (size_t length : {259u, 260u, 4000u}) {
    SCOPED_TRACE(length);
    source.texts["SnapshotPath"] = "D:\\" + std::string(length - 3, 'a');
    const SettingsRead read = ReadUserSettings(source, "Z:\\x", &s);
    EXPECT_EQ(read.storedLength, length);
    if (length < sizeof s.snapshotPath) {
      EXPECT_EQ(read.snapshotPath, SnapshotPathFrom::Stored);
      EXPECT_EQ(length, std::strlen(s.snapshotPath));
    } else {
      EXPECT_EQ(read.snapshotPath, SnapshotPathFrom::TooLong);
      EXPECT_STREQ("", s.snapshotPath);
    }
  }
  source.texts["SnapshotPath"] = "";  // an empty value means the default
  EXPECT_EQ(ReadUserSettings(source, "Z:\\x", &s).snapshotPath, SnapshotPathFrom::Default);
  EXPECT_STREQ("Z:\\x\\snapshot", s.snapshotPath);
}

TEST(SnapshotFolder, OnlyFullPathsThatLeaveRoomForTheName) {
  struct Case {
    std::string folder;
    FolderCheck check;
  };
  const Case cases[] = {
      {"C:\\shots", FolderCheck::Ok},
      {"c:/shots/today", FolderCheck::Ok},
      {"Z:\\", FolderCheck::Ok},
      {"\\\\server\\share\\shots", FolderCheck::Ok},
      {"\\\\server\\share", FolderCheck::Ok},
      {"", FolderCheck::Empty},
      {"shots", FolderCheck::Relative},
      {".\\shots", FolderCheck::Relative},
      {"..\\shots", FolderCheck::Relative},
      {"C:shots", FolderCheck::Relative},      // the drive's current folder
      {"\\shots", FolderCheck::Relative},      // the current drive
      {"\\\\server", FolderCheck::Relative},   // no share
      {"\\\\server\\\\x", FolderCheck::Relative},
      {"1:\\shots", FolderCheck::Relative},
      {"C:\\" + std::string(222, 'a'), FolderCheck::Ok},       // 225 + 34 = 259
      {"C:\\" + std::string(223, 'a'), FolderCheck::TooLong},
      {"C:\\" + std::string(222, 'a') + "\\\\", FolderCheck::Ok},  // trailing separators do not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(c.check, CheckSnapshotFolder(c.folder)) << FolderCheckText(CheckSnapshotFolder(c.folder));
  }
}

TEST(SnapshotFolder, LevelsOutermostFirstPastTheRoot) {
  struct Case {
    std::string folder;
    std::vector<std::string> levels;
  };
  const Case cases[] = {
      {"C:\\a\\b\\c", {"C:\\a", "C:\\a\\b", "C:\\a\\b\\c"}},
      {"C:\\a\\b\\\\", {"C:\\a", "C:\\a\\b"}},
      {"C:/a/b", {"C:/a", "C:/a/b"}},
      {"C:\\", {}},
      {"C:\\a", {"C:\\a"}},
      {"\\\\srv\\share\\a\\b", {"\\\\srv\\share\\a", "\\\\srv\\share\\a\\b"}},
      // 謀 is D6 5C in GBK: its second byte is no separator.
      {"C:\\\xD6\x5C\\x", {"C:\\\xD6\x5C", "C:\\\xD6\x5C\\x"}},
      {"C:\\a\\\xD6\x5C", {"C:\\a", "C:\\a\\\xD6\x5C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(c.levels, FolderLevels(c.folder));
  }
}

TEST(SnapshotName, GbkNameWithPaddedFields) {
  // Expected bytes from Python's GBK codec: "年月日时分秒".encode("gbk").
  const SnapshotTime t = {2026, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ("Z:\\tmp\\shots\\2026\xC4\xEA" "01\xD4\xC2" "02\xC8\xD5" "03\xCA\xB1" "04\xB7\xD6" "05\xC3\xEB" "006.jpg",
            SnapshotFileName("Z:\\tmp\\shots", t));
  const SnapshotTime last = {2026, 12, 31, 23, 59, 59, 999};
  EXPECT_EQ("C:\\2026\xC4\xEA" "12\xD4\xC2" "31\xC8\xD5" "23\xCA\xB1" "59\xB7\xD6" "59\xC3\xEB" "999.jpg",
            SnapshotFileName("C:\\", last));
  EXPECT_EQ(SnapshotFileName("C:\\a", last), SnapshotFileName("C:\\a\\", last));
  // The longest usable folder gives the longest name the system takes.
  const std::string folder = "C:\\" + std::string(222, 'a');
  ASSERT_EQ(FolderCheck::Ok, CheckSnapshotFolder(folder));
  EXPECT_EQ(kMaxFileNameBytes, SnapshotFileName(folder, last).size());
}

TEST(SnapshotName, FixedTimeText) {
  SnapshotTime t;
  ASSERT_TRUE(ParseSnapshotTime("2026-12-13 06:30:00.123", &t));
  EXPECT_EQ(2026, t.year);
  EXPECT_EQ(12, t.month);
  EXPECT_EQ(13, t.day);
  EXPECT_EQ(6, t.hour);
  EXPECT_EQ(30, t.minute);
  EXPECT_EQ(0, t.second);
  EXPECT_EQ(123, t.millisecond);
  for (const char* bad : {"", "2026-12-13 06:30:00", "2026-13-13 06:30:00.123", "2026-12-13 24:30:00.123",
                          "2026-12-13 06:30:00.123x", "2026-12-00 06:30:00.123"})
    EXPECT_FALSE(ParseSnapshotTime(bad, &t)) << bad;
}

TEST(SnapshotLine, FileNameGoesIntoTheFirstPlaceholderOnly) {
  struct Case {
    std::string format, expected;
  };
  const Case cases[] = {
      {"saved to %s", "saved to C:\\a.jpg"},
      {"%s", "C:\\a.jpg"},
      {"100%% %s", "100% C:\\a.jpg"},
      {"%s and %s", "C:\\a.jpg and %s"},
      {"%d %n %s", "%d %n C:\\a.jpg"},  // other conversions stay text
      {"no name", "no name"},
      {"trailing %", "trailing %"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FormatWithFileName(c.format, "C:\\a.jpg")) << c.format;
  // A file name holding '%' is not read as a format.
  EXPECT_EQ("at C:\\%s%n.jpg", FormatWithFileName("at %s", "C:\\%s%n.jpg"));
}

TEST(SnapshotLine, MarkupPrefixTakesRedGreenBlueFromBbggrr) {
  struct Case {
    uint32_t colour;
    int size;
    std::string prefix;
  };
  const Case cases[] = {
      {0x00FF0000, 10, "\r\n<s=10,c=#00#00#FF,b>"},  // blue
      {0x000000FF, 10, "\r\n<s=10,c=#FF#00#00,b>"},  // red
      {0x0000FF00, 9, "\r\n<s=9,c=#00#FF#00,b>"},    // green
      {0x00123456, 12, "\r\n<s=12,c=#56#34#12,b>"},
      {0x00000000, 10, "\r\n<s=10,c=#00#00#00,b>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.prefix + "x", chat::FormatChatLine("x", c.colour, c.size)) << c.colour;
  EXPECT_EQ("\r\n<s=10,c=#00#00#FF,b>shot C:\\a.jpg", SnapshotChatLine("shot %s", "C:\\a.jpg"));
}

}  // namespace
