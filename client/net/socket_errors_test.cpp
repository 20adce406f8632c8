#include "socket_errors.h"

#include <gtest/gtest.h>

TEST(CloseErrorStringId, EveryRowOfTheTable) {
  struct Row { int error; unsigned id; } rows[] = {
      {0, 29900},     {10054, 29900}, {10061, 29901}, {10052, 29902}, {10053, 29903}, {10201, 29904},
      {10202, 29905}, {10060, 29907}, {11001, 29909}, {10200, 0},     {-1, 0},        {10203, 29906},
      {10300, 29906}, {10065, 29906}, {12345, 29906},
  };
  for (const Row& r : rows) EXPECT_EQ(r.id, CloseErrorStringId(r.error)) << r.error;
}
