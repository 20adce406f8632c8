#include "key_colour_runs.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyColourRuns, KeyColourIsComparedAtFiveSixFivePrecision) {
  const struct {
    uint32_t pixel;
    bool left_out;
  } cases[] = {
      {0xFF00FF, true},  {0xF803F8, true},  // the low bits are below 5-6-5 precision
      {0xFC03FC, true},  {0xF700FF, false},  // red one step lower at 5 bits
      {0xFF04FF, false},                     // green one step higher at 6 bits
      {0xFF00F7, false}, {0x000000, false}, {0xFFFFFF, false},
  };
  for (const auto& c : cases) {
    const uint32_t row[3] = {0x123456, c.pixel, 0x123456};
    const auto runs = NonKeyRuns(row, 3, 1, 0xFF00FF);
    EXPECT_EQ(c.left_out ? 2u : 1u, runs.size()) << std::hex << c.pixel;
  }
}

TEST(KeyColourRuns, RunsRowByRowLeftToRight) {
  const uint32_t K = 0xFF00FF, A = 0x336699;
  const uint32_t pixels[] = {
      K, A, A, K, A,  //
      K, K, K, K, K,  //
      A, A, A, A, A,  //
  };
  const auto runs = NonKeyRuns(pixels, 5, 3, K);
  ASSERT_EQ(3u, runs.size());
  EXPECT_EQ(1, runs[0].left);
  EXPECT_EQ(3, runs[0].right);
  EXPECT_EQ(0, runs[0].top);
  EXPECT_EQ(1, runs[0].bottom);
  EXPECT_EQ(4, runs[1].left);
  EXPECT_EQ(5, runs[1].right);
  EXPECT_EQ(0, runs[2].left);
  EXPECT_EQ(5, runs[2].right);
  EXPECT_EQ(2, runs[2].top);
}

TEST(KeyColourRuns, To565DropsTheLowBits) {
  EXPECT_EQ(0xF81F, To565(0xFF00FF));
  EXPECT_EQ(0xFFFF, To565(0xFFFFFF));
  EXPECT_EQ(0x0000, To565(0x070307));
  EXPECT_EQ(0x0821, To565(0x080408));
}

}  // namespace
