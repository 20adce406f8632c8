#include "ticket_transfer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "msg_header.h"

TEST(TicketRequest, NameAndTicketAreCutToTheirFields) {
  const std::string name25 = "abcdefghijklmnopqrstuvwxy";
  const std::string ticket(200, 'T');
  auto m = BuildTicketRequest(name25.c_str(), ticket.c_str());
  ASSERT_EQ(156u, m.size());
  EXPECT_EQ(0x65Bu, ReadLe32(m.data()));
  EXPECT_EQ(148u, ReadLe32(m.data() + 4));
  EXPECT_EQ(name25.substr(0, 19), std::string(reinterpret_cast<char*>(m.data() + 8)));
  EXPECT_EQ(0, m[8 + 19]);
  EXPECT_EQ(std::string(127, 'T'), std::string(reinterpret_cast<char*>(m.data() + 28)));
  EXPECT_EQ(0, m[155]);
}

TEST(TicketReply, GrantedRefusedAndMalformed) {
  auto reply = [](uint32_t id, uint32_t result, const std::string& body) {
    return BuildMessage(id, body.data(), body.size(), result);
  };
  const std::string good = std::string("\x07\0\0\0", 4) + "NEWTICKET" + std::string(1, '\0');
  TicketResult r;
  auto ok = reply(0x8000065B, 1, good);
  ASSERT_TRUE(ParseTicketReply(ok.data(), ok.size(), &r));
  EXPECT_EQ("NEWTICKET", r.ticket);
  EXPECT_EQ(7, r.value);

  auto unterminated = reply(0x8000065B, 1, std::string("\x01\0\0\0", 4) + "ABC");
  ASSERT_TRUE(ParseTicketReply(unterminated.data(), unterminated.size(), &r));
  EXPECT_EQ("ABC", r.ticket);

  struct Case { const char* what; std::vector<uint8_t> m; } refused[] = {
      {"result 2", reply(0x8000065B, 2, good)},
      {"result 0", reply(0x8000065B, 0, good)},
      {"other id", reply(0x80000100, 1, good)},
      {"no value word", reply(0x8000065B, 1, "ab")},
  };
  for (auto& c : refused) {
    TicketResult t;
    EXPECT_FALSE(ParseTicketReply(c.m.data(), c.m.size(), &t)) << c.what;
    EXPECT_TRUE(t.ticket.empty()) << c.what;
  }
}
