#include "system_info.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, ProcessorSpeedFromItsRegistryValue) {
  const struct {
    CpuMHzValue v;
    uint32_t mhz;
  } cases[] = {
      {{true, true, 4, 4, 2400}, 2400},
      {{false, false, 0, 0, 0}, 0},      // no key
      {{true, false, 0, 0, 0}, 0},       // no value
      {{true, true, 1, 4, 2400}, 666},   // a string
      {{true, true, 4, 8, 2400}, 666},   // a number of another size
      {{true, true, 11, 8, 2400}, 666},  // a 64-bit number
  };
  for (const auto& c : cases) EXPECT_EQ(c.mhz, CpuMHzOf(c.v)) << c.v.type << "/" << c.v.size;
}

TEST(SystemInfo, CapableFromMemoryAndSpeedBoundaries) {
  const struct {
    uint32_t kb, mhz;
    int capable;
  } cases[] = {
      {256000, 700, 1}, {255999, 700, 0}, {256000, 699, 0}, {8000000, 3000, 1}, {8000000, 666, 0}, {0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.capable, IsCapableMachine(SystemInfo{c.kb, c.mhz})) << c.kb << " " << c.mhz;
}

TEST(SystemInfo, Windows95And98Only) {
  EXPECT_TRUE(IsWin9x(1, 4, 0));
  EXPECT_TRUE(IsWin9x(1, 4, 10));
  EXPECT_FALSE(IsWin9x(1, 4, 90));  // Me
  EXPECT_FALSE(IsWin9x(2, 4, 0));   // NT 4
  EXPECT_FALSE(IsWin9x(2, 6, 1));
}

}  // namespace
