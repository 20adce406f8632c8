#include "chat_version.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace chat {
namespace {

struct AtLeastCase {
  std::string name;
  VersionParts installed;
  bool getsHistoryMember;
};

class HistoryMember : public ::testing::TestWithParam<AtLeastCase> {};

TEST_P(HistoryMember, FromTwoSevenZeroThirteen) {
  EXPECT_EQ(VersionAtLeast(GetParam().installed, kHistoryMemberVersion), GetParam().getsHistoryMember);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryMember,
                         ::testing::Values(AtLeastCase{"2.7.0.13 exactly", {2, 7, 0, 13}, true},
                                           AtLeastCase{"2.8.0.0 newer minor", {2, 8, 0, 0}, true},
                                           AtLeastCase{"3.0.0.0 newer major", {3, 0, 0, 0}, true},
                                           AtLeastCase{"2.7.1.0 newer build", {2, 7, 1, 0}, true},
                                           AtLeastCase{"2.7.0.12 one revision short", {2, 7, 0, 12}, false},
                                           AtLeastCase{"2.6.9.99 older minor larger later parts", {2, 6, 9, 99}, false},
                                           AtLeastCase{"missing module 0.0.0.0", {0, 0, 0, 0}, false}),
                         NamedCase());

struct TextCase {
  std::string name;
  std::string text;
  VersionParts parts;
};

class VersionText : public ::testing::TestWithParam<TextCase> {};

TEST_P(VersionText, Splits) { EXPECT_EQ(ParseVersionText(GetParam().text), GetParam().parts); }

INSTANTIATE_TEST_SUITE_P(Cases, VersionText,
                         ::testing::Values(TextCase{"dots", "2.7.0.13", {2, 7, 0, 13}},
                                           TextCase{"commas", "2,7,0,13", {2, 7, 0, 13}},
                                           TextCase{"commas with spaces", "2, 7, 0, 13", {2, 7, 0, 13}},
                                           TextCase{"dots win over commas", "2.7,1.3", {2, 7, 3, 0}},
                                           TextCase{"two parts", "2.8", {2, 8, 0, 0}},
                                           TextCase{"more than four parts", "1.2.3.4.5", {1, 2, 3, 4}},
                                           TextCase{"empty", "", {0, 0, 0, 0}},
                                           TextCase{"not a number", "x.7", {0, 7, 0, 0}},
                                           TextCase{"too large", "70000.1", {65535, 1, 0, 0}}),
                         NamedCase());

TEST(ModuleVersion, TextAndWords) {
  ModuleVersion v;
  v.parts = PartsFromWords(0x00020007, 0x0000000D);
  EXPECT_EQ(v.text(), "2.7.0.13");
  EXPECT_TRUE(VersionAtLeast(v.parts, std::string("2,7,0,13")));
  EXPECT_FALSE(VersionAtLeast(PartsFromWords(0x00020007, 0x0000000C), v.parts));
}

}  // namespace
}  // namespace chat
