#include "chat_markup.h"

#include <gtest/gtest.h>

namespace chat {
namespace {

TEST(Markup, TheShellsLineFormRoundTrips) {
  const std::string line = FormatChatLine("saved shot.jpg", 0x00FF0000, 10);  // blue
  EXPECT_EQ(line, "\r\n<s=10,c=#00#00#FF,b>saved shot.jpg");
  const std::vector<Line> lines = ParseMarkup(line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].empty());
  ASSERT_EQ(lines[1].size(), 1u);
  EXPECT_EQ(lines[1][0].text, "saved shot.jpg");
  EXPECT_EQ(lines[1][0].style.size, 10);
  EXPECT_EQ(lines[1][0].style.colour, 0x00FF0000u);
  EXPECT_TRUE(lines[1][0].style.bold);
}

TEST(Markup, StylesChangeWithinALineAndResetAtTheNext) {
  const std::vector<Line> lines = ParseMarkup("a<c=#FF#00#00>red<s=20>big\nplain");
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 3u);
  EXPECT_EQ(lines[0][0].text, "a");
  EXPECT_EQ(lines[0][1].style.colour, 0x0000FFu);
  EXPECT_EQ(lines[0][2].style.colour, 0x0000FFu);  // the size tag keeps the colour
  EXPECT_EQ(lines[0][2].style.size, 20);
  ASSERT_EQ(lines[1].size(), 1u);
  EXPECT_EQ(lines[1][0].style, Style());
}

TEST(Markup, WhatIsNoTagStaysText) {
  const char* texts[] = {"1 < 2 > 0", "<b", "<>", "<s=>", "<s=1000>", "<c=#GG#00#00>", "<x>", "<s=10,>",
                         "<s=10,c=#00#00#00,b,b,b,b,b,b,b,b,b,b,b,b,b>"};  // the last: longer than a tag may be
  for (const char* t : texts) {
    const std::vector<Line> lines = ParseMarkup(t);
    ASSERT_EQ(lines.size(), 1u) << t;
    ASSERT_EQ(lines[0].size(), 1u) << t;
    EXPECT_EQ(lines[0][0].text, t);
    EXPECT_EQ(lines[0][0].style, Style()) << t;
  }
}

TEST(Markup, SizesAreClampedAndGbkPassesThrough) {
  const std::vector<Line> lines = ParseMarkup("<s=1>\xC4\xE3<s=999>\xBA\xC3");
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(lines[0][0].style.size, kMinSize);
  EXPECT_EQ(lines[0][1].style.size, kMaxSize);
  EXPECT_EQ(lines[0][0].text + lines[0][1].text, "\xC4\xE3\xBA\xC3");
}

}  // namespace
}  // namespace chat
