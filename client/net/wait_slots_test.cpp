#include "wait_slots.h"

#include <gtest/gtest.h>

TEST(WaitSlots, TenAtMostThenFreedSlotsAreReused) {
  WaitSlots s;
  for (int i = 0; i < WaitSlots::kCount; ++i) EXPECT_EQ(i, s.Acquire(0x80000100u + i, false));
  EXPECT_EQ(-1, s.Acquire(1, false));
  s.Release(4);
  EXPECT_EQ(4, s.Acquire(7, true));
}

TEST(WaitSlots, EveryWaiterArrivesButOnlyTheFirstKeeperTakesTheMessage) {
  WaitSlots s;
  int dispatchOnly = s.Acquire(0x8000065B, false);
  int keeper = s.Acquire(0x8000065B, true);
  int second = s.Acquire(0x8000065B, true);
  int other = s.Acquire(0x80000100, true);
  Message m;
  m.bytes = BuildMessage(0x8000065B, "x", 1, 1);
  EXPECT_TRUE(s.Offer(&m));
  EXPECT_TRUE(s[dispatchOnly].arrived && s[keeper].arrived && s[second].arrived);
  EXPECT_FALSE(s[other].arrived);
  ASSERT_TRUE(s[keeper].reply);
  EXPECT_EQ(1u, s[keeper].reply->result());
  EXPECT_FALSE(s[second].reply);

  WaitSlots d;
  d.Acquire(0x8000065B, false);
  Message n;
  n.bytes = BuildMessage(0x8000065B, "x", 1, 1);
  EXPECT_FALSE(d.Offer(&n)) << "a reply awaited for dispatch is still dispatched";
  EXPECT_EQ(13u, n.bytes.size());
}
