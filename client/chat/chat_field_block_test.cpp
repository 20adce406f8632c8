#include "chat_field_block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "case_name.h"

namespace chat {
namespace {

uint32_t Word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

struct SizeCase {
  std::string name;
  bool third, fourth, extra;
  uint32_t size;
  std::vector<uint32_t> widths;
};

class LoginBlock : public ::testing::TestWithParam<SizeCase> {};

TEST_P(LoginBlock, SizeCountAndWidthsInPlace) {
  const SizeCase& c = GetParam();
  FieldBlock block(LoginFieldWidths(c.third, c.fourth, c.extra));
  ASSERT_EQ(block.size(), c.size);
  EXPECT_EQ(Word(block.data()), c.size);
  ASSERT_EQ(Word(block.data() + 4), c.widths.size());
  for (size_t i = 0; i < c.widths.size(); ++i) EXPECT_EQ(Word(block.data() + 8 + 4 * i), c.widths[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginBlock,
                         ::testing::Values(SizeCase{"two fields", false, false, false, 56, {20, 20}},
                                           SizeCase{"four fields", true, true, false, 96, {20, 20, 16, 16}},
                                           SizeCase{"five fields", true, true, true, 120, {20, 20, 16, 16, 20}},
                                           SizeCase{"third only", true, false, false, 76, {20, 20, 16}}),
                         NamedCase());

TEST(FieldBlock, FieldsSitAfterTheWidthsZeroPaddedAndCut) {
  FieldBlock block(LoginFieldWidths(true, true, true));
  ASSERT_TRUE(block.Set(0, "alice"));
  ASSERT_TRUE(block.Set(2, "0123456789abcdefXYZ"));  // longer than its 16 bytes
  ASSERT_TRUE(block.Set(4, "w"));
  EXPECT_FALSE(block.Set(5, "no such field"));
  const uint8_t* fields = block.data() + 8 + 4 * 5;
  EXPECT_EQ(std::memcmp(fields, "alice\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), 0);
  EXPECT_EQ(std::memcmp(fields + 40, "0123456789abcde\0", 16), 0);  // cut, still terminated
  EXPECT_EQ(fields[40 + 16], 0);                                    // the fourth field untouched
  EXPECT_EQ(std::memcmp(fields + 72, "w\0", 2), 0);
  EXPECT_EQ(block.Get(2), "0123456789abcde");
  ASSERT_TRUE(block.Set(0, "al"));  // a shorter value leaves no tail of the longer one
  EXPECT_EQ(std::memcmp(fields, "al\0\0\0\0", 6), 0);
}

}  // namespace
}  // namespace chat

namespace chat {
namespace {

TEST(ReadFieldBlock, ReadsWhatWasBuiltAndRefusesBrokenBlocks) {
  FieldBlock block(LoginFieldWidths(true, true, true));
  block.Set(0, "alice");
  block.Set(4, std::string(30, 'w'));
  std::vector<std::string> fields;
  std::string why;
  ASSERT_TRUE(ReadFieldBlock(block.data(), block.size(), &fields, &why)) << why;
  EXPECT_EQ(fields, (std::vector<std::string>{"alice", "", "", "", std::string(19, 'w')}));

  EXPECT_FALSE(ReadFieldBlock(block.data(), block.size() - 1, &fields, &why));  // size word disagrees
  std::vector<uint8_t> bytes(block.data(), block.data() + block.size());
  bytes[8] = 200;  // the first width runs past the end
  EXPECT_FALSE(ReadFieldBlock(bytes.data(), bytes.size(), &fields, &why));
  bytes[8] = 19;  // widths leave a byte over
  EXPECT_FALSE(ReadFieldBlock(bytes.data(), bytes.size(), &fields, &why));
  bytes[8] = 20;
  bytes[4] = 0xFF;  // a count no block has
  EXPECT_FALSE(ReadFieldBlock(bytes.data(), bytes.size(), &fields, &why));
  EXPECT_TRUE(fields.empty());
}

}  // namespace
}  // namespace chat
