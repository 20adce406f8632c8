#include "launch_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<const char*> Args(std::vector<const char*> values) {
  values.insert(values.begin(), "Tessaro.exe");
  return values;
}

const std::vector<const char*> kThirteen = {"1",         "player01", "text",     "room one",  "40000",
                                            "roomtext",  "10.0.0.1", "6000",     "long",      "chat.host",
                                            "7000",      "extra",    "-12abc"};

TEST(ParseLaunchValues, ThirteenValuesFillEveryFieldAndLeaveTheFlagZero) {
  TableLaunchInfo info{};
  info.launchFlag = 99;
  auto argv = Args(kThirteen);
  ASSERT_TRUE(ParseLaunchValues(static_cast<int>(argv.size()), argv.data(), &info));
  EXPECT_EQ(0, info.seat);  // 1-based handed over, 0-based kept
  EXPECT_STREQ("player01", info.userName);
  EXPECT_STREQ("text", info.userText);
  EXPECT_STREQ("room one", info.roomName);
  EXPECT_EQ(40000u, static_cast<uint16_t>(info.tableId));  // stored in 16 bits, printed unsigned
  EXPECT_STREQ("roomtext", info.roomText);
  EXPECT_STREQ("10.0.0.1", info.roomIp);
  EXPECT_EQ(6000, info.roomPort);
  EXPECT_STREQ("long", info.longText);
  EXPECT_STREQ("chat.host", info.chatServer);
  EXPECT_EQ(7000, info.chatPort);
  EXPECT_STREQ("extra", info.extraText);
  EXPECT_EQ(-12, info.extraNumber);  // atol: sign kept, trailing text ignored
  EXPECT_EQ(0, info.launchFlag);
}

TEST(ParseLaunchValues, FourteenthValueIsTheLaunchFlag) {
  auto values = kThirteen;
  values.push_back("7");
  auto argv = Args(values);
  TableLaunchInfo info{};
  ASSERT_TRUE(ParseLaunchValues(static_cast<int>(argv.size()), argv.data(), &info));
  EXPECT_EQ(7, info.launchFlag);
}

TEST(ParseLaunchValues, LongTextsAreCutToTheFieldWidthMinusOne) {
  auto values = kThirteen;
  values[1] = "abcdefghijklmnopqrstuvwxyz";
  auto argv = Args(values);
  TableLaunchInfo info{};
  ASSERT_TRUE(ParseLaunchValues(static_cast<int>(argv.size()), argv.data(), &info));
  EXPECT_STREQ("abcdefghijklmnopqrs", info.userName);
  EXPECT_STREQ("text", info.userText);  // the neighbour is untouched
}

struct SeatCase {
  const char* value;
  int seat;
};
class Seats : public ::testing::TestWithParam<SeatCase> {};
TEST_P(Seats, SeatBecomesZeroBased) {
  auto values = kThirteen;
  values[0] = GetParam().value;
  auto argv = Args(values);
  TableLaunchInfo info{};
  ASSERT_TRUE(ParseLaunchValues(static_cast<int>(argv.size()), argv.data(), &info));
  EXPECT_EQ(GetParam().seat, info.seat);
}
// 5 watches (4), 9 is past the last watching seat (8), garbage counts as 0 (-1).
INSTANTIATE_TEST_SUITE_P(Values, Seats,
                         ::testing::Values(SeatCase{"1", 0}, SeatCase{"4", 3}, SeatCase{"5", 4}, SeatCase{"8", 7},
                                           SeatCase{"9", 8}, SeatCase{"x", -1}));

TEST(LaunchFormOf, CountsDecideTheForm) {
  EXPECT_EQ(LaunchForm::Invalid, LaunchFormOf(1));
  EXPECT_EQ(LaunchForm::BlockName, LaunchFormOf(2));
  EXPECT_EQ(LaunchForm::Invalid, LaunchFormOf(13));
  EXPECT_EQ(LaunchForm::Values, LaunchFormOf(14));
  EXPECT_EQ(LaunchForm::Values, LaunchFormOf(15));
  EXPECT_EQ(LaunchForm::Invalid, LaunchFormOf(16));
  const char* argv[13] = {};
  TableLaunchInfo info{};
  EXPECT_FALSE(ParseLaunchValues(13, argv, &info));
}

TEST(TakeLaunchBlock, CopiesAllBytesAndMakesTheSeatZeroBased) {
  unsigned char block[496];
  for (int i = 0; i < 496; ++i) block[i] = static_cast<unsigned char>(i * 7);
  int32_t seat = 2;
  std::memcpy(block, &seat, 4);
  TableLaunchInfo info{};
  TakeLaunchBlock(block, &info);
  EXPECT_EQ(1, info.seat);
  EXPECT_EQ(0, std::memcmp(block + 4, reinterpret_cast<unsigned char*>(&info) + 4, 492));
}

}  // namespace
