#include "chat_titles.h"

#include <gtest/gtest.h>

#include <string>

namespace chat {
namespace {

TEST(Titles, StepsAndTheUnsignedReading) {
  const struct {
    int32_t points;
    const char* title;
  } cases[] = {
      {0, "搬砖头"},          {500, "搬砖头"},         {501, "一个喜"},         {1000, "一个喜"},
      {2001, "三缺一"},       {64000, "七小对"},       {64001, "八支星"},       {256001, "九自手"},
      {262144000, "十三幺"},  {262144001, "十四单"},   {-1, "十四单"},          {INT32_MIN, "十四单"},
  };
  for (const auto& c : cases) EXPECT_STREQ(TitleForPoints(c.points), c.title) << c.points;
}

TEST(Titles, PointsText) {
  EXPECT_EQ(PointsText(-1), "-1");
  EXPECT_EQ(PointsText(INT32_MIN), "-2147483648");
}

}  // namespace
}  // namespace chat
