#include "RequestBounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "log_file.h"

CLogFile g_logFile("request_bounds_test.log");

namespace {

PlayerCommand Command(int32_t flags) {
  PlayerCommand c = {};
  c.clientWnd = 0x10;
  std::snprintf(c.path, sizeof c.path, "a.wav");
  c.flags = flags;
  return c;
}

// Log lines that say what; the cases run as parallel processes on one log, each counts its own.
int LogLines(const char* what) {
  std::ifstream in(g_logFile.Path());
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(what) != std::string::npos;
  return n;
}

TEST(RequestBounds, PlaysBeyondTheQueueLimitAreRefusedStopsStillGetIn) {
  RequestBounds bounds(4, 2);
  std::vector<PlayerCommand> queue;
  auto RefusalLines = [] { return LogLines("request queue full"); };
  const int before = RefusalLines();
  bounds.Enqueue(std::vector<PlayerCommand>(10, Command(CMD_LOOP)), &queue);
  bounds.Enqueue({Command(CMD_STOP_ALL), Command(CMD_STOP), Command(0)}, &queue);
  ASSERT_EQ(6u, queue.size());
  EXPECT_EQ(CMD_STOP_ALL, queue[4].flags);
  EXPECT_EQ(CMD_STOP, queue[5].flags);
  EXPECT_EQ(before + 1, RefusalLines());  // one line for the whole burst
  // Once the queue drains, plays are taken again and the next burst logs again.
  queue.clear();
  bounds.Enqueue(std::vector<PlayerCommand>(6, Command(0)), &queue);
  EXPECT_EQ(4u, queue.size());
  EXPECT_EQ(before + 2, RefusalLines());
}

TEST(RequestBounds, SoundsBeyondTheLimitAreRefusedOneLinePerBurst) {
  RequestBounds bounds(4, 2);
  auto RefusalLines = [] { return LogLines("sounds playing at the limit"); };
  const int before = RefusalLines();
  EXPECT_TRUE(bounds.MayStartSound(0));
  EXPECT_TRUE(bounds.MayStartSound(1));
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(bounds.MayStartSound(2));
  EXPECT_EQ(before + 1, RefusalLines());
  EXPECT_TRUE(bounds.MayStartSound(1));
  EXPECT_FALSE(bounds.MayStartSound(3));
  EXPECT_EQ(before + 2, RefusalLines());
}

}  // namespace
