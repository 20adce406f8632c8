#include "launch_info.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include <climits>
#include <cstddef>
#include <cstdint>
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
                                           SeatCase{"9", 8}, SeatCase{"x", -1}),
                         [](const ::testing::TestParamInfo<SeatCase>& i) { return CaseName(std::string("seat ") + i.param.value); });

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

// Every text field of the record: where it lies and how wide it is.
struct TextField {
  const char* name;
  size_t offset;
  size_t width;
};
const TextField kTextFields[] = {
    {"userName", offsetof(TableLaunchInfo, userName), 20},     {"userText", offsetof(TableLaunchInfo, userText), 20},
    {"roomName", offsetof(TableLaunchInfo, roomName), 40},     {"roomText", offsetof(TableLaunchInfo, roomText), 40},
    {"roomIp", offsetof(TableLaunchInfo, roomIp), 40},         {"longText", offsetof(TableLaunchInfo, longText), 256},
    {"chatServer", offsetof(TableLaunchInfo, chatServer), 40}, {"extraText", offsetof(TableLaunchInfo, extraText), 16},
};

bool IsLastByteOfATextField(size_t at) {
  for (const TextField& f : kTextFields)
    if (at == f.offset + f.width - 1) return true;
  return false;
}

TEST(TakeLaunchBlock, CopiesAllBytesButTheTextFieldsLastAndMakesTheSeatZeroBased) {
  unsigned char block[496];
  for (int i = 0; i < 496; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
  int32_t seat = 2;
  std::memcpy(block, &seat, 4);
  TableLaunchInfo info{};
  TakeLaunchBlock(block, &info);
  EXPECT_EQ(1, info.seat);
  const auto* taken = reinterpret_cast<const unsigned char*>(&info);
  for (size_t i = 4; i < sizeof info; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(IsLastByteOfATextField(i) ? 0 : block[i], taken[i]);
  }
}

// The lobby's block may fill a field to its last byte; read with %s it would run into the next.
TEST(TakeLaunchBlock, EveryTextFieldEndsAtItsWidthWhenTheBlockDoesNotTerminateIt) {
  std::vector<unsigned char> block(496, 'A');
  TableLaunchInfo info{};
  TakeLaunchBlock(block.data(), &info);
  for (const TextField& f : kTextFields) {
    const char* text = reinterpret_cast<const char*>(&info) + f.offset;
    EXPECT_EQ(f.width - 1, strnlen(text, f.width)) << f.name;
  }
}

TEST(TakeLaunchBlock, TerminatedFieldsKeepTheirText) {
  TableLaunchInfo sent{};
  sent.seat = 3;
  std::strcpy(sent.roomName, "room one");
  std::strcpy(sent.roomIp, "10.0.0.1");
  TableLaunchInfo info{};
  TakeLaunchBlock(&sent, &info);
  EXPECT_EQ(2, info.seat);
  EXPECT_STREQ("room one", info.roomName);
  EXPECT_STREQ("10.0.0.1", info.roomIp);
}

TEST(TakeLaunchBlock, LowestSeatDoesNotOverflow) {
  TableLaunchInfo sent{};
  sent.seat = INT32_MIN;
  TableLaunchInfo info{};
  TakeLaunchBlock(&sent, &info);
  EXPECT_EQ(INT32_MAX, info.seat);  // far outside 0..7: refused like any other bad seat
}

}  // namespace

TEST(SeatIsValid, OnlySeatsOfTheTable) {
  // Handed over 1..8: zero-based 0..7. A handed-over 0 becomes -1 and must not pass.
  for (int32_t seat : {0, 3, 4, 7}) EXPECT_TRUE(SeatIsValid(seat)) << seat;
  for (int32_t seat : {-1, 8, 9, INT32_MIN, INT32_MAX}) EXPECT_FALSE(SeatIsValid(seat)) << seat;
}
