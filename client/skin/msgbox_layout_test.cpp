#include "msgbox_layout.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

TEST(MsgBoxChoices, ButtonTable) {
  const struct {
    uint32_t type;
    std::vector<int> results;
    std::vector<unsigned> labels;
    std::vector<std::string> keys;
  } cases[] = {
      {0, {1}, {29700}, {"IDOK"}},
      {1, {1, 2}, {29700, 29706}, {"IDOK", "IDCANCEL"}},
      {2, {3, 4, 5}, {29701, 29702, 29703}, {"IDABORT", "IDRETRY", "IDIGNORE"}},
      {3, {6, 7, 2}, {29704, 29705, 29706}, {"IDYES", "IDNO", "IDCANCEL"}},
      {4, {6, 7}, {29704, 29705}, {"IDYES", "IDNO"}},
      {5, {4, 2}, {29702, 29706}, {"IDRETRY", "IDCANCEL"}},
      {6, {1}, {29700}, {"IDOK"}},           // styles the box does not know: OK
      {0x80000034u, {6, 7}, {29704, 29705}, {"IDYES", "IDNO"}},
  };
  for (const auto& c : cases) {
    std::vector<BoxButton> b = ButtonsForType(c.type);
    ASSERT_EQ(c.results.size(), b.size()) << c.type;
    for (size_t i = 0; i < b.size(); ++i) {
      EXPECT_EQ(c.results[i], b[i].result);
      EXPECT_EQ(c.labels[i], b[i].labelId);
      EXPECT_EQ(c.keys[i], b[i].imageKey);
    }
  }
}

TEST(MsgBoxChoices, DefaultButton) {
  const struct {
    uint32_t type;
    int count, expected;
  } cases[] = {
      {0x000, 3, 0}, {0x100, 3, 1}, {0x200, 3, 2}, {0x100, 1, 0}, {0x200, 2, 0}, {0x300, 3, 0}, {0x103, 3, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, DefaultButtonIndex(c.type, c.count)) << std::hex << c.type;
}

TEST(MsgBoxChoices, IconFromTypeWithExclamationForNone) {
  EXPECT_STREQ("ICONHAND", IconForType(0x10).key);
  EXPECT_EQ(32513, IconForType(0x10).systemIcon);
  EXPECT_STREQ("ICONQUESTION", IconForType(0x20).key);
  EXPECT_STREQ("ICONEXCLAMATION", IconForType(0x30).key);
  EXPECT_STREQ("ICONASTERISK", IconForType(0x44).key);
  EXPECT_STREQ("IDI_EXCLAMATION", IconForType(0).key);
  EXPECT_EQ(32515, IconForType(0).systemIcon);
  EXPECT_STREQ("iconexclamation.ico", IconForType(0).defaultFile);
  EXPECT_EQ(32515, IconForType(0x70).systemIcon);
}

TEST(MsgBoxText, LineBreaks) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\\nb", {"a", "b"}},
      {"a\r\nb\n\rc\rd\ne", {"a", "b", "c", "d", "e"}},
      {"a\n\nb", {"a", " ", "b"}},
      {"", {" "}},
      {"a\\", {"a\\"}},
      // 0x90 0x5C is one GBK character whose second byte is a backslash: no break after it.
      {"\x90\x5cn", {"\x90\x5cn"}},
      {"\xD6\xD0\\n\xCE\xC4", {"\xD6\xD0", "\xCE\xC4"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lines, SplitBoxLines(c.text)) << c.text;
}

TEST(MsgBoxGeometry, IconTextButtonsAndWindowSize) {
  BoxMetrics m;
  m.left = 4, m.top = 20, m.border = 4;
  m.lineWidths = {100, 220};
  m.textHeight = 12;
  m.buttonWidth = 70, m.buttonHeight = 24, m.buttonCount = 3;
  m.labelWidth = 20, m.labelHeight = 12;
  BoxGeometry g = LayoutBox(m);
  EXPECT_EQ(14, g.lineHeight);
  // Icon at (L + 8, T + 8); text 28 high is shorter than the icon: centred on it.
  EXPECT_EQ(12, g.icon.left);
  EXPECT_EQ(28, g.icon.top);
  EXPECT_EQ(32, g.icon.Width());
  EXPECT_EQ(52, g.text.left);
  EXPECT_EQ(28 + 2, g.text.top);
  EXPECT_EQ(272, g.text.right);
  // Content: max(text right - L + 8 = 276, (70 + 10) * 3 + 54 = 294) = 294.
  EXPECT_EQ(4 + 294 + 4, g.windowWidth);
  ASSERT_EQ(3u, g.buttons.size());
  EXPECT_EQ(4 + 0 + 32, g.buttons[0].left);
  EXPECT_EQ(g.buttons[0].right + 10, g.buttons[1].left);
  EXPECT_EQ(g.buttons[1].right + 10, g.buttons[2].left);
  EXPECT_GE(g.buttons[0].top, g.icon.bottom);
  // The label sits centred between the last button and the content's right edge.
  EXPECT_EQ(g.buttons[2].right + (4 + 294 - g.buttons[2].right - 20) / 2, g.label.left);
  EXPECT_EQ(g.buttons[0].bottom + 10 + 4, g.windowHeight);
}

TEST(MsgBoxGeometry, WideTextCentresTheButtonRowAndTallTextCentresTheIcon) {
  BoxMetrics m;
  m.lineWidths = {400, 10, 10, 10};
  m.textHeight = 12;
  m.buttonCount = 1, m.buttonWidth = 60;
  BoxGeometry g = LayoutBox(m);
  const int content = g.text.right - m.left + 8;
  EXPECT_EQ(m.left + content + m.border, g.windowWidth);
  const int spare = content - (60 + 10) - 54;
  EXPECT_EQ(m.left + spare / 2 + 32, g.buttons[0].left);
  EXPECT_EQ(m.top + 8, g.text.top);
  EXPECT_EQ(m.top + 8 + (4 * 14 - 32) / 2, g.icon.top);

  m.icon = false;
  g = LayoutBox(m);
  EXPECT_EQ(m.left + 8, g.text.left);
}

TEST(MsgBoxGeometry, AWideCountdownLabelWidensTheBoxToFit) {
  BoxMetrics m;
  m.lineWidths = {20};
  m.labelWidth = 60, m.labelHeight = 12;
  BoxGeometry g = LayoutBox(m);
  EXPECT_LE(g.label.right, g.windowWidth - m.border);
  EXPECT_GE(g.label.left, g.buttons.back().right);
}

TEST(MsgBoxGeometry, ExtraLineGrowsTheBoxByOneButtonHeightAndEight) {
  BoxMetrics m;
  m.lineWidths = {50};
  BoxGeometry plain = LayoutBox(m);
  m.extraLine = true;
  BoxGeometry extra = LayoutBox(m);
  EXPECT_EQ(plain.windowHeight + m.buttonHeight + 8, extra.windowHeight);
  EXPECT_GE(extra.extra.top, extra.text.bottom);
  EXPECT_LE(extra.extra.bottom, extra.buttons[0].top);
}

}  // namespace
}  // namespace skin
