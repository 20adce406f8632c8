// The owner-drawn control skin's values: number, colour and position forms, hostile text,
// and the loaders reading every key of a real skin file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "case_name.h"
#include "od_skin_config.h"
#include "od_skin_loaders.h"
#include "od_values.h"

namespace od {
namespace {

struct NumberCase {
  const char* name;
  const char* text;
  int32_t expected;
};
constexpr int32_t kKeep = 0x123456;

class NumberForms : public ::testing::TestWithParam<NumberCase> {};
TEST_P(NumberForms, Parse) { EXPECT_EQ(GetParam().expected, ParseNumber(GetParam().text, kKeep)); }
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberForms,
    ::testing::Values(NumberCase{"hash red", "#255#0#0", 0x0000FF}, NumberCase{"plain 255", "255", 255}, NumberCase{"empty", "", kKeep},
                      NumberCase{"hash mixed", "#0#128#255", 0xFF8000}, NumberCase{"fourth part ignored", "#1#2#3#4", 0x030201},
                      NumberCase{"negative", "-5", -5}, NumberCase{"plus sign", "+7", 7}, NumberCase{"leading blank", " 42", 42}, NumberCase{"digits then letters", "12abc", 12},
                      NumberCase{"zero", "0", 0},
                      // hostile: no digits keep the default instead of turning into black
                      NumberCase{"letters only", "abc", kKeep}, NumberCase{"hash alone", "#", kKeep}, NumberCase{"hash then letter", "#x#1#2", kKeep},
                      NumberCase{"sign alone", "-", kKeep},
                      // parts out of range are held to 0..255; missing parts are 0
                      NumberCase{"parts out of range", "#300#-4#7", 0x0700FF}, NumberCase{"one part", "#255", 0x0000FF}, NumberCase{"trailing hash", "#9#", 0x000009},
                      NumberCase{"too large", "99999999999999999999", 2147483647}, NumberCase{"too small", "-99999999999999999999", -2147483647 - 1}),
    NamedCase());

struct PositionCase {
  const char* name;
  const char* text;
  Position expected;
};
const Position kKeepPos{-7, 9};
class PositionForms : public ::testing::TestWithParam<PositionCase> {};
TEST_P(PositionForms, Parse) {
  const Position p = ParsePosition(GetParam().text, kKeepPos);
  EXPECT_EQ(GetParam().expected.x, p.x);
  EXPECT_EQ(GetParam().expected.y, p.y);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionForms,
    ::testing::Values(PositionCase{"pair", "(3,4)", {3, 4}}, PositionCase{"blanks and sign", "( -3 , 40 )", {-3, 40}}, PositionCase{"empty", "", kKeepPos},
                      PositionCase{"no brackets", "3,4", kKeepPos}, PositionCase{"unclosed", "(3,4", kKeepPos}, PositionCase{"semicolon", "(3;4)", kKeepPos},
                      PositionCase{"letter", "(a,4)", kKeepPos}, PositionCase{"missing y", "(3,)", kKeepPos}, PositionCase{"bracket alone", "(", kKeepPos}),
    NamedCase());

struct MoveCase {
  const char* name;
  const char* text;
  int expected;
};
class TitleMoveForms : public ::testing::TestWithParam<MoveCase> {};
TEST_P(TitleMoveForms, Parse) { EXPECT_EQ(GetParam().expected, ParseTitleMove(GetParam().text)); }
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleMoveForms,
    ::testing::Values(MoveCase{"still", "0.0", 0}, MoveCase{"one and a half", "1.5", 150}, MoveCase{"whole", "2", 200},
                      MoveCase{"two decimals", "0.25", 25}, MoveCase{"third decimal dropped", "0.259", 25},
                      MoveCase{"no leading digit", ".5", 50}, MoveCase{"blanks and plus", "  +3.0", 300},
                      MoveCase{"empty", "", 0}, MoveCase{"negative", "-1.5", 0}, MoveCase{"letters", "fast", 0},
                      MoveCase{"dot alone", ".", 0}, MoveCase{"held at twenty", "25.5", 2000},
                      MoveCase{"huge", "99999999999999999999", 2000}),
    NamedCase());

TEST(StringForm, CutAt127AndNeverInsideADoubleByteCharacter) {
  EXPECT_EQ(std::string(127, 'a'), ParseString(std::string(300, 'a')));
  EXPECT_EQ("Tahoma,12", ParseString("Tahoma,12"));
  // 126 single bytes then a two-byte character: it does not fit whole, so it goes.
  const std::string text = std::string(126, 'a') + "\xB0\xA1" + "b";
  EXPECT_EQ(std::string(126, 'a'), ParseString(text));
}

// A source that answers from a table and records what was asked.
class TableSource : public SkinSource {
 public:
  std::string Read(const char* section, const char* key) override {
    asked.emplace_back(section, key);
    for (const auto& v : values)
      if (v.first.first == section && v.first.second == key) return v.second;
    return "";
  }
  std::vector<std::pair<std::pair<std::string, std::string>, std::string>> values;
  std::vector<std::pair<std::string, std::string>> asked;
};

// Every section and key the skin reads, in reading order.
const std::vector<std::pair<std::string, std::string>> kAllKeys = {
    {"ODEdit", "DisableTextColor"},
    {"ODEdit", "TextColor"},
    {"ODEdit", "DisableBkgndColor"},
    {"ODEdit", "BkgndColor"},
    {"ODEdit", "SelTextColor"},
    {"ODEdit", "SelBkgndColor"},
    {"ODEdit", "CaretColor"},
    {"ODEdit", "BorderColor"},
    {"ODEdit", "BorderWidth"},
    {"ODEdit", "UsePwdImg"},
    {"ODEdit", "BkMode"},
    {"ODEdit", "PwdChar"},
    {"ODEdit", "TextFont"},
    {"ODEdit", "BkImg"},
    {"ODEdit", "PwdImg"},
    {"ODEdit", "MenuCut"},
    {"ODEdit", "MenuCopy"},
    {"ODEdit", "MenuPaste"},
    {"ODEdit", "MenuClear"},
    {"ODEdit", "MenuSelAll"},
    {"ODProgress", "BkgndColor"},
    {"ODProgress", "TextColor"},
    {"ODProgress", "TextOnBarColor"},
    {"ODProgress", "BarStartColor"},
    {"ODProgress", "BarEndColor"},
    {"ODProgress", "BkMode"},
    {"ODProgress", "PrgMode"},
    {"ODProgress", "BorderColor"},
    {"ODProgress", "BorderWidth"},
    {"ODProgress", "BkImg"},
    {"ODProgress", "VertBkImg"},
    {"ODProgress", "BarImg"},
    {"ODProgress", "VertBarImg"},
    {"ODProgress", "GrowImg"},
    {"ODProgress", "VertGrowImg"},
    {"ODProgress", "TextFont"},
    {"ODProgress", "BlockEdgeColor"},
    {"ODProgress", "BlockFaceColor"},
    {"ODProgress", "BlockEdgeHIColor"},
    {"ODProgress", "BlockFaceHIColor"},
    {"ODProgress", "BlockFill"},
    {"ODProgress", "BlockCount"},
    {"ODProgress", "BlockSmooth"},
    {"ODProgress", "BlockSpace"},
    {"ODProgress", "BlockMode"},
    {"ODProgress", "BlockImg"},
    {"ODProgress", "VertBlockImg"},
    {"ODStatic", "BorderColor"},
    {"ODStatic", "BorderWidth"},
    {"ODStatic", "BkStartColor"},
    {"ODStatic", "BkEndColor"},
    {"ODStatic", "TxtMovStopOnFocus"},
    {"ODStatic", "BkMode"},
    {"ODStatic", "BkImg"},
    {"ODStatic", "NormalCursor"},
    {"ODStatic", "FocusCursor"},
    {"ODStatic", "TxtMovNormalColor"},
    {"ODStatic", "TxtMovFocusColor"},
    {"ODStatic", "TxtMovLinkerColor"},
    {"ODStatic", "TxtMovLinkerFocusColor"},
    {"ODStatic", "TxtMovVisitedColor"},
    {"ODTxtMov", "TxtMovNormalColor"},
    {"ODTxtMov", "TxtMovFocusColor"},
    {"ODTxtMov", "TxtMovLinkerColor"},
    {"ODTxtMov", "TxtMovLinkerFocusColor"},
    {"ODTxtMov", "TxtMovVisitedColor"},
    {"ODDialog", "TxtMovNormalColor"},
    {"ODDialog", "TitleStartColor"},
    {"ODDialog", "TitleEndColor"},
    {"ODDialog", "TitleBkMode"},
    {"ODDialog", "TitleAlign"},
    {"ODDialog", "TitleMove"},
    {"ODDialog", "TitleStartImg"},
    {"ODDialog", "TitleCenterImg"},
    {"ODDialog", "TitleEndImg"},
    {"ODDialog", "TitleSyeMenuImg"},
    {"ODDialog", "TitleMinBtnImg"},
    {"ODDialog", "TitleMaxBtnImg"},
    {"ODDialog", "TitleExitBtnImg"},
    {"ODDialog", "TitleZoomBtnImg"},
    {"ODDialog", "TitleSyeMenuPos"},
    {"ODDialog", "TitleMinBtnPos"},
    {"ODDialog", "TitleMaxBtnPos"},
    {"ODDialog", "TitleExitBtnPos"},
    {"ODDialog", "TitleTextPos"},
    {"ODDialog", "ClientBkImg"},
    {"ODDialog", "BorderColor"},
    {"ODDialog", "ClientStartColor"},
    {"ODDialog", "ClientEndColor"},
    {"ODDialog", "ClientBkMode"},
    {"ODDialog", "EdgeLeftImg"},
    {"ODDialog", "EdgeRightImg"},
    {"ODDialog", "EdgeTopImg"},
    {"ODDialog", "EdgeBottomImg"},
    {"ODDialog", "EdgeLeftTopImg"},
    {"ODDialog", "EdgeRightTopImg"},
    {"ODDialog", "EdgeLeftBottomImg"},
    {"ODDialog", "EdgeRightBottomImg"},
    {"ODDialog", "BorderLeftImg"},
    {"ODDialog", "BorderRightImg"},
    {"ODDialog", "BorderTopImg"},
    {"ODDialog", "BorderBottomImg"},
    {"ODDialog", "BorderLeftTopImg"},
    {"ODDialog", "BorderRightTopImg"},
    {"ODDialog", "BorderLeftBottomImg"},
    {"ODDialog", "BorderRightBottomImg"},
    {"ODMsgDlg", "ImageID"},
    {"ODMsgDlg", "TextID"},
    {"ODMsgDlg", "DialogID"},
    {"ODMsgDlg", "MB_ICONWARNING"},
    {"ODMsgDlg", "MB_ICONINFORMATION"},
    {"ODMsgDlg", "MB_ICONQUESTION"},
    {"ODMsgDlg", "MB_ICONSTOP"},
    {"ODMsgDlg", "MB_ABORTRETRYIGNORE"},
    {"ODMsgDlg", "MB_OKCANCEL"},
    {"ODMsgDlg", "MB_RETRYCANCEL"},
    {"ODMsgDlg", "MB_YESNO"},
    {"ODMsgDlg", "MB_YESNOCANCEL"},
    {"ODMsgDlg", "MB_OK"},
    {"ODMsgDlg", "Btn1ID"},
    {"ODMsgDlg", "Btn2ID"},
    {"ODMsgDlg", "Btn3ID"},
    {"ODMsgDlg", "Btn4ID"},
    {"ODWaitDlg", "ImageID"},
    {"ODWaitDlg", "TextID"},
    {"ODWaitDlg", "ProgressID"},
    {"ODWaitDlg", "DialogID"},
    {"ODWaitDlg", "BtnID"},
    {"ODWaitDlg", "Image"},
    {"ODWaitDlg", "Mode"},
    {"ODMenu", "EdgeLeftImg"},
    {"ODMenu", "EdgeRightImg"},
    {"ODMenu", "EdgeTopImg"},
    {"ODMenu", "EdgeBottomImg"},
    {"ODMenu", "EdgeLeftTopImg"},
    {"ODMenu", "EdgeRightTopImg"},
    {"ODMenu", "EdgeLeftBottomImg"},
    {"ODMenu", "EdgeRightBottomImg"},
    {"ODMenu", "ColumnColor"},
    {"ODMenu", "TextBkColor"},
    {"ODMenu", "ImageBkColor"},
    {"ODMenu", "SepHiLightColor"},
    {"ODMenu", "SepShadowColor"},
    {"ODMenu", "ItemBkNormalColor"},
    {"ODMenu", "ItemBkMoveColor"},
    {"ODMenu", "ItemEdgeMoveColor"},
    {"ODMenu", "ItemTextNormalColor"},
    {"ODMenu", "ItemTextDisableColor"},
    {"ODNcMgrWnd", "ColorBorder"},
    {"ODButton", "ColorBkIn"},
    {"ODButton", "ColorFgIn"},
    {"ODButton", "ColorBkOut"},
    {"ODButton", "ColorFgOut"},
    {"ODButton", "ColorBkFocus"},
    {"ODButton", "ColorFgFocus"},
    {"ODButton", "ColorSolidBorder"},
    {"ODButton", "Color3DTopLeft"},
    {"ODButton", "Color3DBottomRight"},
    {"ODButton", "ColorCheckFgIn"},
    {"ODButton", "ColorCheckFgOut"},
    {"ODButton", "ColorCheckFgFocus"},
    {"ODButton", "ColorRadioFgIn"},
    {"ODButton", "ColorRadioFgOut"},
    {"ODButton", "ColorRadioFgFocus"},
    {"ODButton", "ImageBtnChecked"},
    {"ODButton", "ImageBtnUnchecked"},
    {"ODButton", "TransBtnChecked"},
    {"ODButton", "TransBtnUnchecked"},
    {"ODButton", "TransBtnRadioed"},
    {"ODButton", "TransBtnUnradioed"},
    {"ODButton", "TransBtnOut"},
    {"ODButton", "TransBtnIn"},
    {"ODButton", "ImageBtnRadioed"},
    {"ODButton", "ImageBtnUnradioed"},
    {"ODButton", "ImageBtnOut"},
    {"ODButton", "ImageBtnIn"},
    {"ODButton", "SetSizeToContent"},
    {"ODButton", "DefaultMakeIrregular"},
    {"ODListBox", "ColorNormalBk"},
    {"ODListBox", "ColorSelBk"},
    {"ODListBox", "ColorNormalText"},
    {"ODListBox", "ColorSelText"},
    {"ODListBox", "ColorHotText"},
    {"ODToolTip", "ColorFg"},
    {"ODToolTip", "ColorBkBegin"},
    {"ODToolTip", "ColorBkMid"},
    {"ODToolTip", "ColorBkEnd"},
    {"ODToolTip", "ColorLink"},
    {"ODToolTip", "ColorVisited"},
    {"ODToolTip", "ColorHover"},
    {"ODToolTip", "ColorShadow"},
    {"ODToolTip", "ColorBorder"},
    {"ODListCtrl", "ColorBackground"},
    {"ODListCtrl", "ColorBkSelected"},
    {"ODListCtrl", "ColorBkSelectedNoFocus"},
    {"ODListCtrl", "ColorText"},
    {"ODListCtrl", "ColorTextSelected"},
    {"ODListCtrl", "ColorTextSelectedNoFocus"},
    {"ODListCtrl", "ColorGrid"},
    {"ODListCtrl", "Color3DFace"},
    {"ODListCtrl", "Color3DLight"},
    {"ODListCtrl", "Color3DShadow"},
    {"ODListCtrl", "Color3DHilight"},
    {"ODListCtrl", "Color3DDarkShadow"},
    {"ODListCtrl", "BkImageID"},
    {"ODListCtrl", "TopLeftImageID"},
    {"ODListCtrl", "TopImageID"},
    {"ODListCtrl", "LeftImageID"},
    {"ODComboBox", "ColorBk"},
    {"ODComboBox", "ImageDropBtnIn"},
    {"ODComboBox", "ImageDropBtnOut"},
    {"ODComboBox", "ColorBk"},
    {"ODComboBox", "ImageDropBtnIn"},
    {"ODComboBox", "ImageDropBtnOut"},
    {"SBContainer", "ScrollSize"},
    {"SBContainer", "ScrollImageID"},
    {"SBContainer", "MinSliderSize"},
    {"ODHeaderCtrl", "ColorText"},
    {"ODHeaderCtrl", "ColorDividerLight"},
    {"ODHeaderCtrl", "ColorDividerDark"},
    {"ODHeaderCtrl", "HeaderImageID"},
    {"ODHeaderCtrl", "LeftShadowImageID"},
    {"ODTabCtrl", "ColorBorder"},
    {"ODTabCtrl", "ColorSelTab"},
    {"ODTabCtrl", "ColorBackTab"},
    {"ODTabCtrl", "ColorTabText"},
    {"ODTabCtrl", "ColorBackTabText"},
    {"ODTabCtrl", "DefBkImage"},
    {"ODTabCtrl", "FlipLeftOutImage"},
    {"ODTabCtrl", "FlipLeftInImage"},
    {"ODTabCtrl", "FlipRightOutImage"},
    {"ODTabCtrl", "FlipRightInImage"},
    {"ODTabCtrl", "FlipTopOutImage"},
    {"ODTabCtrl", "FlipTopInImage"},
    {"ODTabCtrl", "FlipBottomOutImage"},
    {"ODTabCtrl", "FlipBottomInImage"},
    {"ScrollBarEx", "FixedSliderSize"},
};

TEST(Loaders, ReadEverySectionAndKeyInOrder) {
  TableSource source;
  SkinSet set;
  LoadAllKinds(source, &set);
  ASSERT_EQ(kAllKeys.size(), source.asked.size());
  for (size_t i = 0; i < kAllKeys.size(); ++i) EXPECT_EQ(kAllKeys[i], source.asked[i]) << "read " << i;
}

TEST(Loaders, MissingKeysKeepTheBuiltInDefaults) {
  TableSource source;
  SkinSet set;
  LoadAllKinds(source, &set);
  const SkinSet defaults;
  EXPECT_EQ(defaults.button.colorBkOut, set.button.colorBkOut);
  EXPECT_EQ("0.0", set.dialog.titleMove);
  EXPECT_EQ(defaults.edit.menuCut, set.edit.menuCut);
  EXPECT_EQ(16, set.scrollContainer.scrollSize);
}

class TempFile {
 public:
  explicit TempFile(const std::string& text) {
    char name[] = "/tmp/od_skin_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = name;
    std::ofstream(path, std::ios::binary) << text;
  }
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

TEST(SkinFile, ValuesOfEveryFormReachTheirKinds) {
  TempFile file(
      "[Resource]\r\nResFile=MySkin.dll\r\n"
      "[ODButton]\r\nColorBkOut=#255#0#0\r\nImageBtnOut=301\r\nColorFgOut=\r\n"
      "[ODDialog]\r\nTitleExitBtnPos=(3,4)\r\nTitleMove=1.5\r\nTitleMinBtnPos=3,4\r\n"
      "[ODEdit]\r\nPwdChar=#\r\nBorderWidth=255\r\nTextFont=" + std::string(200, 'f') + "\r\n"
      "[ODComboBox]\r\nColorBk=#0#0#255\r\n"
      "[ODStatic]\r\nTxtMovFocusColor=#1#2#3\r\n");
  SkinConfig config;
  ASSERT_TRUE(config.Load(file.path, true));
  SkinSet set;
  LoadAllKinds(config, &set);
  const SkinSet defaults;
  EXPECT_EQ(0x0000FFu, set.button.colorBkOut);
  EXPECT_EQ(301, set.button.imageBtnOut);
  EXPECT_EQ(defaults.button.colorFgOut, set.button.colorFgOut);  // an empty value keeps the default
  EXPECT_EQ((Position{3, 4}), set.dialog.titleExitBtnPos);
  EXPECT_EQ(defaults.dialog.titleMinBtnPos, set.dialog.titleMinBtnPos);  // not a position
  EXPECT_EQ("1.5", set.dialog.titleMove);
  EXPECT_EQ("#", set.edit.pwdChar);  // a string, not a colour
  EXPECT_EQ(255, set.edit.borderWidth);
  EXPECT_EQ(std::string(127, 'f'), set.edit.textFont);
  EXPECT_EQ(0xFF0000u, set.comboBox.colorBk);  // the box and its list read the same section
  EXPECT_EQ(0xFF0000u, set.comboList.colorBk);
  EXPECT_EQ(0x030201u, set.statics.txtMov.focusColor);
  EXPECT_EQ(defaults.txtMov.focusColor, set.txtMov.focusColor);
  EXPECT_EQ(file.path.substr(0, file.path.rfind('/') + 1) + "MySkin.dll", config.ResourceFile());
}

TEST(SkinFile, MissingFileFailsAndTheResourceFileTakesItsDefault) {
  SkinConfig config;
  EXPECT_FALSE(config.Load("/nonexistent/odctrls/skin.ini", true));
  EXPECT_EQ("/nonexistent/odctrls/ODCtrlRes.dll", config.ResourceFile());
  SkinSet set;
  LoadAllKinds(config, &set);
  EXPECT_EQ(SkinSet().tab.colorSelTab, set.tab.colorSelTab);
}

TEST(ResourceFile, ANameWithoutBackslashLiesBesideTheSkinFile) {
  EXPECT_EQ("C:\\share\\odctrls\\ODCtrlRes.dll", ResolveResourceFile("C:\\share\\odctrls\\skin.ini", "ODCtrlRes.dll"));
  EXPECT_EQ("D:\\skins\\x.dll", ResolveResourceFile("C:\\share\\odctrls\\skin.ini", "D:\\skins\\x.dll"));
  EXPECT_EQ("sub\\x.dll", ResolveResourceFile("C:\\share\\skin.ini", "sub\\x.dll"));
  EXPECT_EQ("x.dll", ResolveResourceFile("skin.ini", "x.dll"));
}

}  // namespace
}  // namespace od
