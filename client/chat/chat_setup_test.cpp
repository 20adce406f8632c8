#include "chat_setup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "case_name.h"
#include "chat_login_values.h"

namespace chat {
namespace {

LoginValues Values() {
  TableLaunchInfo info{};
  CopyField(info.userName, sizeof info.userName, "alice");
  CopyField(info.userText, sizeof info.userText, "nick");
  CopyField(info.roomText, sizeof info.roomText, "room-text");
  CopyField(info.chatServer, sizeof info.chatServer, "10.0.0.5");
  CopyField(info.extraText, sizeof info.extraText, "area9");
  info.chatPort = 7000;
  info.extraNumber = -42;
  return LoginValuesFrom(info, 0x1234);
}

LoginNames Names() { return {"User", "Text", std::string("Area"), std::string("Id"), "Watch"}; }

std::vector<std::string> Described(const Sequence& seq) {
  std::vector<std::string> out;
  for (const Call& c : seq.calls) out.push_back(Describe(c));
  return out;
}

TEST(SetupSequence, OrderAndArgumentsFromTwoSevenZeroThirteen) {
  const Sequence seq = SetupSequence(Values(), Names(), "bob", ParseModuleVersion("2.7.0.13"));
  const std::vector<std::string> expected = {
      "53()",
      "57(BOOL true)",
      "18=(text \"10.0.0.5\")",
      "19=(I2 7000)",
      "35()",
      "49(I4 &block0, I4 120)",
      "47(I4 &block1, I4 120, text \"room-text\", no text, no text, I4 4660, I4 0)",
      "50(I2 200)",
      "70(BOOL false)",
      "41()",
      "87(BOOL true)",
      "72(I2 100)",
  };
  EXPECT_EQ(Described(seq), expected);
  ASSERT_EQ(seq.blocks.size(), 2u);
  const FieldBlock& names = seq.blocks[0];
  const FieldBlock& values = seq.blocks[1];
  EXPECT_EQ(names.Get(0), "User");
  EXPECT_EQ(names.Get(2), "Area");
  EXPECT_EQ(names.Get(3), "Id");
  EXPECT_EQ(names.Get(4), "Watch");
  EXPECT_EQ(values.Get(0), "alice");
  EXPECT_EQ(values.Get(1), "nick");
  EXPECT_EQ(values.Get(2), "area9");
  EXPECT_EQ(values.Get(3), "-42");
  EXPECT_EQ(values.Get(4), "bob");
}

struct VersionCase {
  std::string name;
  std::string installed;
  bool getsHistoryMember;
};

class HistoryMember : public ::testing::TestWithParam<VersionCase> {};

TEST_P(HistoryMember, OnlyFromTwoSevenZeroThirteen) {
  const Sequence seq = SetupSequence(Values(), Names(), "", ParseModuleVersion(GetParam().installed));
  int count = 0;
  for (const Call& c : seq.calls) count += c.member == kHistory;
  EXPECT_EQ(count, GetParam().getsHistoryMember ? 1 : 0);
  EXPECT_EQ(seq.calls.back().member, kFontSize);
  EXPECT_EQ(seq.calls[seq.calls.size() - (GetParam().getsHistoryMember ? 3 : 2)].member, kStart);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryMember,
                         ::testing::Values(VersionCase{"2.7.0.13 exactly", "2.7.0.13", true},
                                           VersionCase{"2.8.0.0 newer minor", "2.8.0.0", true},
                                           VersionCase{"2.7.1.0 newer build", "2.7.1.0", true},
                                           VersionCase{"as the resource text writes it", "2, 7, 0, 13", true},
                                           VersionCase{"2.7.0.12 one revision short", "2.7.0.12", false},
                                           VersionCase{"2.6.9.99 older minor larger later parts", "2.6.9.99", false},
                                           VersionCase{"missing module", "0.0.0.0", false}),
                         NamedCase());

TEST(Login, EmptyExtraTextStillFiveFieldsWithoutIt) {
  Sequence withEmpty;
  AppendLogin(&withEmpty, Values(), Names(), std::string());
  EXPECT_EQ(withEmpty.blocks[1].size(), 120u);
  EXPECT_EQ(withEmpty.blocks[1].Get(4), "");

  Sequence without;
  AppendLogin(&without, Values(), Names(), std::nullopt);
  EXPECT_EQ(without.blocks[1].size(), 96u);
  EXPECT_EQ(Describe(without.calls.back()).substr(0, 22), "47(I4 &block1, I4 96, ");

  Sequence bare;
  LoginNames n = Names();
  n.third.reset();
  n.fourth.reset();
  AppendLogin(&bare, Values(), n, std::nullopt);
  EXPECT_EQ(bare.blocks[1].size(), 56u);
}

TEST(Login, HandOffTextsEndAtTheirWidth) {
  TableLaunchInfo info{};
  std::memset(info.userName, 'u', sizeof info.userName);  // a block need not terminate them
  std::memset(info.extraText, 'x', sizeof info.extraText);
  const LoginValues v = LoginValuesFrom(info, 0);
  EXPECT_EQ(v.userName, std::string(20, 'u'));
  EXPECT_EQ(v.extraText, std::string(16, 'x'));
  Sequence seq;
  AppendLogin(&seq, v, Names(), std::nullopt);
  EXPECT_EQ(seq.blocks[1].Get(0), std::string(19, 'u'));  // the field keeps its terminator
}

TEST(FinalScore, NameAndValue) { EXPECT_EQ(Describe(FinalScoreCall("bob", -7)), "64(text \"bob\", I4 -7)"); }

}  // namespace
}  // namespace chat
