#include "theme_layout.h"

#include <gtest/gtest.h>

#include <map>

#include "theme_layout_file.h"
#include "theme_paths.h"

namespace {

struct NumbersCase {
  const char* value;
  int expected[4];
};

TEST(ParseLayoutNumbers, SeparatorsOfEveryKindReadTheSameFourNumbers) {
  const NumbersCase cases[] = {
      {"10,20,300,400", {10, 20, 300, 400}},
      {"10, 20, 300, 400", {10, 20, 300, 400}},
      {"10 20 300 400", {10, 20, 300, 400}},
      {"10 ,20,  300 , 400", {10, 20, 300, 400}},
      {" ,, 10,20 300,,400", {10, 20, 300, 400}},  // leading separators skipped
      {"-5,+7,0,12x", {-5, 7, 0, 12}},              // atoi: signs, trailing garbage ignored
      {"1,2", {1, 2, 0, 0}},                        // numbers that are not there read 0
      {"abc,2,3,4", {0, 2, 3, 4}},
      {"99999999999,-99999999999,1,1", {2147483647, -2147483647 - 1, 1, 1}},  // no overflow
  };
  for (const auto& c : cases) {
    int v[4] = {-1, -1, -1, -1};
    ParseLayoutNumbers(c.value, v, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.expected[i], v[i]) << c.value << " number " << i;
  }
}

TEST(ParseLayoutNumbers, ValuesAreCutAfterSixtyThreeCharacters) {
  // The fourth number starts at 61: only "12" of it is inside the first 63 characters.
  std::string value = "1,2,3," + std::string(55, ' ') + "12345";
  ASSERT_EQ(61u, value.find("12345"));
  int v[4];
  ParseLayoutNumbers(value, v, 4);
  EXPECT_EQ(12, v[3]);
  // Beginning at 63 it is gone entirely.
  value = "1,2,3," + std::string(57, ' ') + "9";
  ParseLayoutNumbers(value, v, 4);
  EXPECT_EQ(0, v[3]);
}

TEST(ParseLayoutNumbers, PointsReadTwo) {
  int v[3] = {0, 0, -1};
  ParseLayoutNumbers("512, 384, 99", v, 2);
  EXPECT_EQ(512, v[0]);
  EXPECT_EQ(384, v[1]);
  EXPECT_EQ(-1, v[2]);
}

class MapSource : public LayoutSource {
 public:
  bool Read(const std::string& section, const std::string& key, std::string* value) override {
    auto it = values.find(section + "/" + key);
    if (it == values.end()) return false;
    *value = it->second;
    return true;
  }
  std::map<std::string, std::string> values;
};

MapSource CompleteLayout() {
  MapSource s;
  s.values["lMainWnd/rcChatDlg"] = "700, 400, 1020, 760";
  s.values["lMainWnd/rcCaption"] = "0 0 1024 28";
  for (int i = 0; i < 4; ++i) {
    s.values["lMainWnd/rcMainButton" + std::to_string(i)] = std::to_string(900 + 30 * i) + ",4," +
                                                            std::to_string(922 + 30 * i) + ",24";
    s.values["lMainWnd/rcAvatar" + std::to_string(i)] = "1,2,3,4";
    s.values["lMainWnd/ptShow" + std::to_string(i)] = "5,6";
    s.values["lMainWnd/ptTail" + std::to_string(i)] = "7 8";
  }
  s.values["lNewAD/rcWnd"] = "10,700,300,760";
  s.values["lLogo/ptCenter"] = "512,384";
  s.values["lFlashGameWnd/rcBrowser"] = "0,28,1024,768";
  return s;
}

TEST(LoadThemeLayout, ReadsEverySectionWithTheLetterInFront) {
  MapSource s = CompleteLayout();
  ThemeLayout l;
  std::string failure;
  ASSERT_TRUE(LoadThemeLayout(s, &l, &failure)) << failure;
  EXPECT_EQ((LayoutRect{700, 400, 1020, 760}), l.rcChatDlg);
  EXPECT_EQ((LayoutRect{0, 0, 1024, 28}), l.rcCaption);
  EXPECT_EQ((LayoutRect{990, 4, 1012, 24}), l.rcMainButton[3]);
  EXPECT_EQ((LayoutPoint{7, 8}), l.ptTail[2]);
  EXPECT_EQ((LayoutRect{10, 700, 300, 760}), l.rcNewAd);
  EXPECT_EQ((LayoutPoint{512, 384}), l.ptLogoCenter);
  EXPECT_EQ((LayoutRect{0, 28, 1024, 768}), l.rcBrowser);
}

TEST(LoadThemeLayout, EachMissingOrEmptyKeyFailsWithItsOwnLog) {
  const struct {
    const char* key;
    const char* log;
  } cases[] = {
      {"lMainWnd/rcChatDlg", "Load Resouce Error::rcChatDlg"},
      {"lMainWnd/rcCaption", "Load Resource Error::rcCaption"},
      {"lMainWnd/rcMainButton2", "Load Resouce Error::rcMainButton"},
      {"lMainWnd/rcAvatar3", "Load Resouce Error::rcAvatar"},
      {"lMainWnd/ptShow0", "Load Resouce Error::ptShow"},
      {"lMainWnd/ptTail1", "Load Resouce Error::ptTail"},
      {"lNewAD/rcWnd", "LOAD RESOURCE ERROR:m_sNewADPosInfo.rcWnd"},
      {"lLogo/ptCenter", "LOAD RESOURCE ERROR:m_sLogoInfo.rcWnd"},
      {"lFlashGameWnd/rcBrowser", "Load Resouce Error::lFlashGameWnd:rcBrowser"},
  };
  for (const auto& c : cases) {
    for (bool empty : {false, true}) {
      MapSource s = CompleteLayout();
      if (empty)
        s.values[c.key] = "";
      else
        s.values.erase(c.key);
      ThemeLayout l;
      l.rcBrowser = LayoutRect{1, 1, 1, 1};
      std::string failure;
      EXPECT_FALSE(LoadThemeLayout(s, &l, &failure)) << c.key;
      EXPECT_EQ(c.log, failure) << c.key;
      EXPECT_EQ((LayoutRect{1, 1, 1, 1}), l.rcBrowser) << "a failed load leaves the layout as it was";
    }
  }
}

TEST(LoadThemeLayout, SectionsWithoutTheLetterAreNotRead) {
  MapSource s = CompleteLayout();
  s.values.erase("lFlashGameWnd/rcBrowser");
  s.values["FlashGameWnd/rcBrowser"] = "0,28,1024,768";
  ThemeLayout l;
  std::string failure;
  EXPECT_FALSE(LoadThemeLayout(s, &l, &failure));
}

TEST(ThemePaths, PicturesCarryTheLetterInTheFolderAndNotRelative) {
  const auto c = PictureCandidates("C:\\Game", "default", "mainback.bmp");
  ASSERT_EQ(2u, c.size());
  EXPECT_EQ("C:\\Game\\default\\Lmainback.bmp", c[0]);
  EXPECT_EQ("default\\mainback.bmp", c[1]);
  const auto s = StatePictureCandidates("C:\\Game", "green");
  EXPECT_EQ("C:\\Game\\green\\state.bmp", s[0]);
  EXPECT_EQ("green\\state.bmp", s[1]);
  EXPECT_EQ("C:\\Game\\green\\LMessageDlg.bmp", FolderPicture("C:\\Game", "green", "MessageDlg.bmp"));
  EXPECT_EQ("C:\\Game\\green.thm", LayoutFile("C:\\Game", "green"));
  EXPECT_EQ(".\\green.thm", FontFile("green"));
}

}  // namespace

namespace {

ThemeLayout LoadFromText(const std::string& text, bool* ok, std::string* failure) {
  CQVIniFile file;
  file.LoadMemory(text.data(), text.size(), CQVIniFile::kPlain);
  IniLayoutSource source(file);
  ThemeLayout l;
  *ok = LoadThemeLayout(source, &l, failure);
  return l;
}

std::string CompleteFile() {
  std::string t = "[lMainWnd]\r\nrcChatDlg=744, 420, 1016, 748\r\nrcCaption = 0 0 1024 28\r\n";
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    t += "rcMainButton" + n + "=1,2,3,4\r\nrcAvatar" + n + "=1 2 3 4\r\nptShow" + n + "=5,6\r\nptTail" + n + "=7,8\r\n";
  }
  t += "[lNewAD]\r\nrcWnd=8, 700, 248, 760\r\n[lLogo]\r\nptCenter=512,384\r\n";
  t += "[lFlashGameWnd]\r\nrcBrowser=0,28,1024,768 ; the game window's corner\r\n";
  return t;
}

TEST(LayoutFile, ReadsTheFileWithMixedSeparatorsAndComments) {
  bool ok = false;
  std::string failure;
  const ThemeLayout l = LoadFromText(CompleteFile(), &ok, &failure);
  ASSERT_TRUE(ok) << failure;
  EXPECT_EQ((LayoutRect{744, 420, 1016, 748}), l.rcChatDlg);
  EXPECT_EQ((LayoutRect{0, 0, 1024, 28}), l.rcCaption);
  EXPECT_EQ((LayoutRect{0, 28, 1024, 768}), l.rcBrowser);
  EXPECT_EQ((LayoutPoint{512, 384}), l.ptLogoCenter);
}

TEST(LayoutFile, LongValuesAreCutAndEmptyOrMissingKeysFail) {
  std::string text = CompleteFile();
  const size_t at = text.find("rcBrowser=0,28,");
  text.insert(at + 15, std::string(56, ' '));  // the 3rd number starts at 61: "10" remains
  bool ok = false;
  std::string failure;
  ThemeLayout l = LoadFromText(text, &ok, &failure);
  ASSERT_TRUE(ok) << failure;
  EXPECT_EQ(10, l.rcBrowser.right);
  EXPECT_EQ(0, l.rcBrowser.bottom);

  text = CompleteFile();
  text.replace(text.find("ptCenter=512,384"), 16, "ptCenter=");
  LoadFromText(text, &ok, &failure);
  EXPECT_FALSE(ok);
  EXPECT_EQ("LOAD RESOURCE ERROR:m_sLogoInfo.rcWnd", failure);

  // An unreadable file reads as empty: the first key fails.
  LoadFromText(std::string("a\0b", 3), &ok, &failure);
  EXPECT_FALSE(ok);
  EXPECT_EQ("Load Resouce Error::rcChatDlg", failure);
}

TEST(LayoutFile, FontsWithTheirDefaults) {
  CQVIniFile file;
  const std::string text = "[Font]\r\nFontName=A Very Long Font Face Name That Is Cut Here\r\nFontHeight2=16\r\n";
  file.LoadMemory(text.data(), text.size(), CQVIniFile::kPlain);
  ThemeFontSettings f = ReadThemeFonts(file, "Song");
  EXPECT_EQ("A Very Long Font Face Name That", f.faceName);  // 31 characters
  EXPECT_EQ(12, f.fontHeight);
  EXPECT_EQ(16, f.fontHeight2);
  CQVIniFile none;
  f = ReadThemeFonts(none, "Song");
  EXPECT_EQ("Song", f.faceName);
  EXPECT_EQ(14, f.fontHeight2);
}

}  // namespace
