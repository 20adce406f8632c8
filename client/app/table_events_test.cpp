// The shell's reading of table events: server texts, the points message 0xB009 (its titles
// are the chat pane's), the prompt dialog's text layout and what closing the frame does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "case_name.h"
#include "close_decision.h"
#include "points_notice.h"
#include "prompt_layout.h"
#include "table_texts.h"

namespace {

// GBK bytes of the texts used below.
const std::string kGameOver = "\xD3\xCE\xCF\xB7\xBD\xE1\xCA\xF8";            // 游戏结束
const std::string kExit = "\xCD\xCB\xB3\xF6";                                  // 退出
const std::string kBeansFailure = "\xD3\xCE\xCF\xB7\xB6\xB9\xCA\xA7\xB0\xDC";  // 游戏豆失败
const std::string kDearUser = "\xD7\xF0\xBE\xB4\xB5\xC4\xD3\xC3\xBB\xA7";      // 尊敬的用户
const std::string kPlayer = "\xCD\xE6\xBC\xD2";                                // 玩家
const std::string kTimeoutTrustee = "\xB3\xAC\xCA\xB1\xD7\xD4\xB6\xAF\xCD\xD0\xB9\xDC\xD6\xD0";  // 超时自动托管中

struct TextCase {
  std::string name, text;
  bool ends, beans, member;
};
class ServerTexts : public ::testing::TestWithParam<TextCase> {};
TEST_P(ServerTexts, WordsAreFoundOnCharacterBoundaries) {
  const TextCase& c = GetParam();
  EXPECT_EQ(c.ends, table_texts::AnnouncesEnd(c.text));
  EXPECT_EQ(c.beans, table_texts::IsBeansFailure(c.text));
  EXPECT_EQ(c.member, table_texts::IsMemberNotice(c.text));
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerTexts,
    ::testing::Values(
        TextCase{"game over alone", kGameOver, true, false, false},
        TextCase{"game over inside a sentence", kPlayer + kGameOver + "!", true, false, false},
        TextCase{"exit merely mentioned", "[abc]" + kExit + kPlayer, true, false, false},
        TextCase{"plain text", kPlayer + "abc", false, false, false},
        TextCase{"beans failure at position 0 is not the special path", kBeansFailure + kPlayer, false, false, false},
        TextCase{"beans failure after the first character", "x" + kBeansFailure, false, true, false},
        TextCase{"beans failure after a double byte character", kPlayer + kBeansFailure, false, true, false},
        TextCase{"member notice", kPlayer + kDearUser + kPlayer, false, false, true},
        // "\xB3" "\xCD\xCB" ... : the bytes of 退出 straddle two characters, no match.
        TextCase{"exit bytes across two characters", "\xB0\xCD\xCB\xB3\xF6\xA1", false, false, false},
        TextCase{"empty", "", false, false, false}),
    NamedCase());

TEST(ServerTexts, TrusteeNoticesAndTheMemberText) {
  EXPECT_TRUE(table_texts::IsTrusteeNotice(kPlayer + kTimeoutTrustee));
  EXPECT_TRUE(table_texts::IsTrusteeNotice("\xD3\xCE\xCF\xB7\xCD\xD0\xB9\xDC\xD6\xD0"));  // 游戏托管中
  EXPECT_FALSE(table_texts::IsTrusteeNotice(kGameOver));
  EXPECT_NE(nullptr, std::strstr(table_texts::kMemberNoticeText, "Qorvan"));
  EXPECT_EQ(std::string::npos, table_texts::FindWord("\x81", kExit));  // a lone lead byte at the end
}

std::vector<uint8_t> PointsBody(int32_t value, int32_t failure, const std::string& text, const std::string& name,
                                int32_t points) {
  std::vector<uint8_t> b(kPointsBodySize, 0);
  auto put = [&](size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  put(0, value);
  put(4, 0x7F7F7F7F);
  put(8, failure);
  std::memcpy(&b[12], text.data(), std::min<size_t>(text.size(), 128));
  std::memcpy(&b[140], name.data(), std::min<size_t>(name.size(), 20));
  put(160, points);
  return b;
}

TEST(PointsNotice, FieldsAtTheirOffsets) {
  const auto body = PointsBody(-7, 0, "", kPlayer, 123456);
  PointsNotice n;
  ASSERT_TRUE(DecodePointsNotice(body.data(), body.size(), &n));
  EXPECT_EQ(-7, n.value);
  EXPECT_FALSE(n.failure);
  EXPECT_EQ(kPlayer, n.name);
  EXPECT_EQ(123456, n.points);

  const auto failed = PointsBody(1, 3, kBeansFailure, "p1", 0);
  ASSERT_TRUE(DecodePointsNotice(failed.data(), failed.size(), &n));
  EXPECT_TRUE(n.failure);
  EXPECT_EQ(kBeansFailure, n.text);
}

TEST(PointsNotice, UnterminatedFieldsEndAtTheirWidthAndShortBodiesAreRefused) {
  auto body = PointsBody(0, 1, std::string(128, 'T'), std::string(20, 'N'), 9);
  PointsNotice n;
  ASSERT_TRUE(DecodePointsNotice(body.data(), body.size(), &n));
  EXPECT_EQ(std::string(128, 'T'), n.text);  // not running on into the name
  EXPECT_EQ(std::string(20, 'N'), n.name);    // nor into the points
  body.push_back(0x55);                        // longer bodies: the extra bytes are not read
  ASSERT_TRUE(DecodePointsNotice(body.data(), body.size(), &n));
  EXPECT_EQ(9, n.points);
  for (size_t size : {size_t{0}, size_t{12}, size_t{140}, size_t{163}}) {
    std::vector<uint8_t> shortBody(body.begin(), body.begin() + size);
    PointsNotice untouched;
    EXPECT_FALSE(DecodePointsNotice(shortBody.data(), shortBody.size(), &untouched)) << size;
  }
}

TEST(PromptLayout, BlankLinesFoldInOnePass) {
  EXPECT_EQ("a\nb", FoldBlankLines("a\n\nb"));
  EXPECT_EQ("a\n\nb", FoldBlankLines("a\n\n\nb"));
  EXPECT_EQ("a\nb\n", FoldBlankLines("a\n\nb\n\n"));
  EXPECT_EQ("", FoldBlankLines(""));
}

struct WrapCase {
  std::string name, text;
  int width;
  std::vector<std::string> lines;
};
class PromptWrap : public ::testing::TestWithParam<WrapCase> {};
TEST_P(PromptWrap, LinesAtTheLetterWidth) {
  // Letters 7 pixels wide: `width` letters per line.
  EXPECT_EQ(GetParam().lines, WrapPromptText(GetParam().text, GetParam().width * 7, 7));
}
const std::string kZhong = "\xD6\xD0";  // 中
INSTANTIATE_TEST_SUITE_P(
    Cases, PromptWrap,
    ::testing::Values(
        WrapCase{"fits", "hello", 10, {"hello"}},
        WrapCase{"breaks at the last blank", "one two three", 9, {"one two", "three"}},
        WrapCase{"a word longer than the line is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        // 5 letters: two characters fit (4 bytes), the third would be split.
        WrapCase{"never inside a double byte character", kZhong + kZhong + kZhong, 5, {kZhong + kZhong, kZhong}},
        WrapCase{"odd start before a double byte character", "a" + kZhong + kZhong, 4, {"a" + kZhong, kZhong}},
        WrapCase{"line breaks end lines", "a\nb\r\nc", 10, {"a", "b", "c"}},
        WrapCase{"an empty line stays", "a\n\nb", 10, {"a", "", "b"}},
        WrapCase{"a closing break adds nothing", "a\n", 10, {"a"}},
        WrapCase{"a width below one letter still makes progress", kZhong + "ab", 0, {kZhong, "a", "b"}},
        WrapCase{"a lone lead byte at the end", "ab\x81", 2, {"ab", "\x81"}}),
    NamedCase());

TEST(PromptLayout, BlockCentredAboveTheButtonOrFromTheTopCutToTheArea) {
  // 14-pixel lines, 10 between, area of 60 from y 65, the button 40 pixels down.
  PromptTextPlace one = PlacePromptText(1, 14, 10, 65, 60, 40);
  EXPECT_EQ(1, one.visibleLines);
  EXPECT_EQ(65 + (40 - 14) / 2, one.top);
  PromptTextPlace two = PlacePromptText(2, 14, 10, 65, 60, 40);
  EXPECT_EQ(65 + 1, two.top);  // 38 pixels fit above the button
  EXPECT_EQ(24, two.lineStep);
  PromptTextPlace many = PlacePromptText(9, 14, 10, 65, 60, 40);
  EXPECT_EQ(2, many.visibleLines);  // 14 + 10 + 14 + 10 + 14 = 62 > 60
  EXPECT_EQ(65, many.top);
  EXPECT_EQ(0, PlacePromptText(0, 14, 10, 65, 60, 40).visibleLines);
  EXPECT_EQ(1, PlacePromptText(1, 80, 10, 65, 60, 40).visibleLines);  // a line taller than the area still shows
}

struct CloseCase {
  std::string name;
  CloseState state;
  CloseAction action;
};
class Closing : public ::testing::TestWithParam<CloseCase> {};
TEST_P(Closing, FiveCasesInOrder) { EXPECT_EQ(GetParam().action, DecideClose(GetParam().state)); }
INSTANTIATE_TEST_SUITE_P(
    Cases, Closing,
    ::testing::Values(
        CloseCase{"watching never asks even when not allowed", {true, 0, 0, true, 0}, CloseAction::kLeave},
        CloseCase{"quit not allowed does nothing", {false, 0, 1, true, 0}, CloseAction::kIgnore},
        CloseCase{"server ended leaves the table", {false, 1, 1, true, 0}, CloseAction::kLeaveTable},
        CloseCase{"open and not confirmed asks", {false, 1, 0, true, 0}, CloseAction::kConfirmFirst},
        CloseCase{"socket closed leaves", {false, 1, 0, false, 0}, CloseAction::kLeave},
        CloseCase{"exit already confirmed leaves", {false, 1, 0, true, 1}, CloseAction::kLeave}),
    NamedCase());

}  // namespace
