#include "table_login.h"

#include <gtest/gtest.h>

#include <cstring>

#include "case_name.h"
#include "msg_header.h"

namespace {

std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

void Append(std::vector<uint8_t>* out, const std::vector<uint8_t>& more) { out->insert(out->end(), more.begin(), more.end()); }

// A reply body: count, chat value, `entries` 48-byte entries, then the raw tail.
std::vector<uint8_t> Reply(uint16_t count, int entries, const std::vector<uint8_t>& tail) {
  std::vector<uint8_t> b = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0x34, 0x12};
  for (int i = 0; i < entries; ++i) {
    std::vector<uint8_t> e(kLoginEntrySize, 0);
    e[0] = static_cast<uint8_t>(i + 1);
    e[2] = 0xB6;  // code page 950
    e[3] = 0x03;
    Append(&b, e);
  }
  Append(&b, tail);
  return b;
}

}  // namespace

TEST(LoginRequest, Is108BytesWithTheFieldsAtTheirOffsetsAndTheTailByte3) {
  TableLogin who;
  std::memcpy(who.userName, "abcdefghijklmnopqrst", 20);  // a full field without terminator stays whole
  std::strcpy(who.tableText, "text");
  std::strcpy(who.roomName, "room");
  who.tableId = 0x1234;
  who.seat = 3;
  const std::vector<uint8_t> m = BuildLoginRequest(who);
  ASSERT_EQ(8u + 108u, m.size());
  EXPECT_EQ(0x200u, ReadLe32(m.data()));
  EXPECT_EQ(108u, ReadLe32(m.data() + 4));
  const uint8_t* b = m.data() + 8;
  EXPECT_EQ(0, std::memcmp(b, "abcdefghijklmnopqrst", 20));
  EXPECT_EQ(0, std::memcmp(b + 20, "text\0", 5));
  EXPECT_EQ(0, std::memcmp(b + 60, "room\0", 5));
  EXPECT_EQ(std::vector<uint8_t>({0x34, 0x12, 3, 0, 3, 0, 0, 0}), std::vector<uint8_t>(b + 100, b + 108));
  EXPECT_EQ("abcdefghijklmnopqrst", LoginUserName(who));
}

TEST(ExitRequest, NameZeroPaddedTo20AndCutToKeepItsTerminator) {
  std::vector<uint8_t> m = BuildExitRequest("bob");
  ASSERT_EQ(28u, m.size());
  EXPECT_EQ(0x21Au, ReadLe32(m.data()));
  EXPECT_EQ(std::vector<uint8_t>({'b', 'o', 'b', 0, 0}), std::vector<uint8_t>(m.begin() + 8, m.begin() + 13));
  m = BuildExitRequest(std::string(30, 'x'));
  ASSERT_EQ(28u, m.size());
  EXPECT_EQ(0, m[27]);
}

TEST(LoginReply, VerdictFromTheLowByteOnly) {
  EXPECT_EQ(LoginVerdict::kGranted, LoginVerdictOf(1));
  EXPECT_EQ(LoginVerdict::kGranted, LoginVerdictOf(0x80000101));
  EXPECT_EQ(LoginVerdict::kRefusedFull, LoginVerdictOf(0x104));
  EXPECT_EQ(LoginVerdict::kRefused, LoginVerdictOf(0));
  EXPECT_EQ(LoginVerdict::kRefused, LoginVerdictOf(2));
  EXPECT_EQ(LoginVerdict::kRefused, LoginVerdictOf(0x100));
}

struct ReplyCase {
  std::string name;
  std::vector<uint8_t> body;
  bool ok;
  size_t block1Offset, block1Size, block2Offset, block2Size;
};

class LoginReplyLayouts : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(LoginReplyLayouts, PartsLieWhereTheirSizesSayAndNeverPastTheBody) {
  const ReplyCase& c = GetParam();
  LoginReplyLayout l;
  std::string why;
  const bool ok = ParseLoginReply(c.body.data(), c.body.size(), &l, &why);
  ASSERT_EQ(c.ok, ok) << why;
  if (!ok) {
    EXPECT_FALSE(why.empty());
    return;
  }
  EXPECT_EQ(0x1234, l.chatValue);
  EXPECT_EQ(4u, l.entriesOffset);
  EXPECT_EQ(c.block1Offset, l.block1Offset);
  EXPECT_EQ(c.block1Size, l.block1Size);
  EXPECT_EQ(c.block2Offset, l.block2Offset);
  EXPECT_EQ(c.block2Size, l.block2Size);
  EXPECT_LE(l.block1Offset + l.block1Size, c.body.size());
  EXPECT_LE(l.block2Offset + l.block2Size, c.body.size());
}

std::vector<uint8_t> Cat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) Append(&out, p);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginReplyLayouts,
    ::testing::Values(
        ReplyCase{"two entries and both blocks", Reply(2, 2, Cat({Le32(3), {1, 2, 3}, Le32(2), {9, 9}})), true, 104, 3,
                  111, 2},
        ReplyCase{"first block only", Reply(1, 1, Cat({Le32(2), {7, 7}})), true, 56, 2, 0, 0},
        ReplyCase{"nothing after the entries", Reply(1, 1, {}), true, 52, 0, 0, 0},
        ReplyCase{"three stray bytes after the first block", Reply(0, 0, Cat({Le32(0), {1, 2, 3}})), true, 8, 0, 0, 0},
        ReplyCase{"empty second block", Reply(0, 0, Cat({Le32(0), Le32(0)})), true, 8, 0, 12, 0},
        ReplyCase{"count larger than the body", Reply(3, 2, {}), false, 0, 0, 0, 0},
        ReplyCase{"count 65535 with no entries", Reply(65535, 0, {}), false, 0, 0, 0, 0},
        ReplyCase{"first block larger than the body", Reply(0, 0, Cat({Le32(5), {1, 2}})), false, 0, 0, 0, 0},
        ReplyCase{"first block size near 4 GB", Reply(0, 0, Cat({Le32(0xFFFFFFFF), {1}})), false, 0, 0, 0, 0},
        ReplyCase{"second block larger than the body", Reply(0, 0, Cat({Le32(0), Le32(9), {1}})), false, 0, 0, 0, 0},
        ReplyCase{"three bytes only", std::vector<uint8_t>{1, 0, 0}, false, 0, 0, 0, 0}),
    NamedCase());

TEST(LoginEntry, CodePageIsTheHighHalfOfWordZeroAndClearingKeepsTheLowHalf) {
  uint8_t e[kLoginEntrySize] = {0x07, 0x00, 0xE9, 0xFD};  // 65001 << 16 | 7
  EXPECT_EQ(65001u, EntryCodePage(e));
  ClearEntryCodePage(e);
  EXPECT_EQ(7u, ReadLe32(e));
}
