#include "socks.h"

#include <gtest/gtest.h>

#include "handshake_driver.h"
#include "ipv4.h"
#include "socks_settings.h"

namespace {

const std::vector<uint8_t> kTargetStream = Bytes({0x63, 0x06, 0, 0, 8, 0, 0, 0});  // never to be consumed

struct Case {
  const char* name;
  std::unique_ptr<Handshake> (*make)();
  std::vector<uint8_t> replies;  // what the proxy answers, as one stream
  std::vector<uint8_t> sent;     // every byte the client must send
  HandshakeStep::Kind end;
  const char* causePart;         // for failures
};

std::unique_ptr<Handshake> Socks4Dotted() { return MakeSocks4Handshake("10.1.2.3", 4000, 0, "bob"); }
std::unique_ptr<Handshake> Socks4Name() { return MakeSocks4Handshake("game.example", 4000, 0, "bob"); }
std::unique_ptr<Handshake> Socks4Override() { return MakeSocks4Handshake("10.1.2.3", 4000, 80, ""); }
std::unique_ptr<Handshake> Socks5NoAuth() { return MakeSocks5Handshake("10.1.2.3", 4000, 0, "u", "p"); }
std::unique_ptr<Handshake> Socks5Name() { return MakeSocks5Handshake("game.example", 443, -1, "", ""); }
std::unique_ptr<Handshake> Socks5Auth() { return MakeSocks5Handshake("10.1.2.3", 4000, 0, "user", "pw"); }
std::unique_ptr<Handshake> Socks5AuthNoUser() { return MakeSocks5Handshake("10.1.2.3", 4000, 0, "", ""); }

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"socks4 dotted", Socks4Dotted, Bytes({0, 0x5A, 0x0F, 0xA0, 10, 1, 2, 3}),
                   Cat(Bytes({4, 1, 0x0F, 0xA0, 10, 1, 2, 3}), std::string("bob\0", 4)), HandshakeStep::kDone, ""});
  cases.push_back({"socks4a name", Socks4Name, Bytes({0, 0x5A, 0, 0, 0, 0, 0, 0}),
                   Cat(Bytes({4, 1, 0x0F, 0xA0, 0, 0, 0, 1}), std::string("bob\0game.example\0", 17)),
                   HandshakeStep::kDone, ""});
  cases.push_back({"socks4 port override, empty user id", Socks4Override, Bytes({0, 0x5A, 0, 0, 0, 0, 0, 0}),
                   Bytes({4, 1, 0, 80, 10, 1, 2, 3, 0}), HandshakeStep::kDone, ""});
  cases.push_back({"socks4 rejected", Socks4Dotted, Bytes({0, 0x5B, 0, 0, 0, 0, 0, 0}),
                   Cat(Bytes({4, 1, 0x0F, 0xA0, 10, 1, 2, 3}), std::string("bob\0", 4)), HandshakeStep::kFailed,
                   "reply 0x5B"});
  cases.push_back({"socks5 proxy picks no auth: credentials not sent", Socks5NoAuth,
                   Bytes({5, 0, 5, 0, 0, 1, 127, 0, 0, 1, 0x12, 0x34}),
                   Bytes({5, 2, 0, 2, 5, 1, 0, 1, 10, 1, 2, 3, 0x0F, 0xA0}), HandshakeStep::kDone, ""});
  cases.push_back({"socks5 method reply's first byte is not checked", Socks5NoAuth,
                   Bytes({0, 0, 5, 0, 0, 1, 0, 0, 0, 0, 0, 0}),
                   Bytes({5, 2, 0, 2, 5, 1, 0, 1, 10, 1, 2, 3, 0x0F, 0xA0}), HandshakeStep::kDone, ""});
  cases.push_back({"socks5 host name target", Socks5Name, Bytes({5, 0, 5, 0, 0, 1, 0, 0, 0, 0, 0, 0}),
                   Cat(Cat(Bytes({5, 2, 0, 2, 5, 1, 0, 3, 12}), std::string("game.example")), Bytes({1, 0xBB})),
                   HandshakeStep::kDone, ""});
  cases.push_back({"socks5 user/password", Socks5Auth, Bytes({5, 2, 1, 0, 5, 0, 0, 1, 0, 0, 0, 0, 0, 0}),
                   Cat(Cat(Bytes({5, 2, 0, 2, 1, 4}), std::string("user\x02pw")),
                       Bytes({5, 1, 0, 1, 10, 1, 2, 3, 0x0F, 0xA0})),
                   HandshakeStep::kDone, ""});
  cases.push_back({"socks5 wrong password", Socks5Auth, Bytes({5, 2, 1, 2}),
                   Cat(Bytes({5, 2, 0, 2, 1, 4}), std::string("user\x02pw")), HandshakeStep::kFailed,
                   "user name or password"});
  cases.push_back({"socks5 no acceptable method", Socks5Auth, Bytes({5, 0xFF}), Bytes({5, 2, 0, 2}),
                   HandshakeStep::kFailed, "chose 0xFF"});
  cases.push_back({"socks5 asks credentials, none set", Socks5AuthNoUser, Bytes({5, 2}), Bytes({5, 2, 0, 2}),
                   HandshakeStep::kFailed, "none is set"});
  cases.push_back({"socks5 connect refused", Socks5NoAuth, Bytes({5, 0, 5, 5, 0, 1}),
                   Bytes({5, 2, 0, 2, 5, 1, 0, 1, 10, 1, 2, 3, 0x0F, 0xA0}), HandshakeStep::kFailed,
                   "connection refused"});
  // Bound addresses other than IPv4 are read whole, not as a fixed 10 bytes.
  cases.push_back({"socks5 IPv6 bound address", Socks5NoAuth,
                   Cat(Bytes({5, 0, 5, 0, 0, 4}), std::vector<uint8_t>(18, 7)),
                   Bytes({5, 2, 0, 2, 5, 1, 0, 1, 10, 1, 2, 3, 0x0F, 0xA0}), HandshakeStep::kDone, ""});
  cases.push_back({"socks5 name bound address", Socks5NoAuth,
                   Cat(Cat(Bytes({5, 0, 5, 0, 0, 3, 3}), std::string("abc")), Bytes({0, 1})),
                   Bytes({5, 2, 0, 2, 5, 1, 0, 1, 10, 1, 2, 3, 0x0F, 0xA0}), HandshakeStep::kDone, ""});
  cases.push_back({"socks5 unknown bound address type", Socks5NoAuth, Bytes({5, 0, 5, 0, 0, 9}),
                   Bytes({5, 2, 0, 2, 5, 1, 0, 1, 10, 1, 2, 3, 0x0F, 0xA0}), HandshakeStep::kFailed,
                   "address type 0x09"});
  return cases;
}

TEST(SocksHandshake, ByteTables) {
  for (auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    auto handshake = c.make();
    std::vector<uint8_t> stream = Cat(c.replies, kTargetStream);
    DriveResult result = Drive(*handshake, stream);
    EXPECT_FALSE(result.starved);
    EXPECT_EQ(c.sent, result.sent);
    ASSERT_EQ(c.end, result.end) << result.cause;
    if (c.end == HandshakeStep::kFailed) {
      EXPECT_NE(std::string::npos, result.cause.find(c.causePart)) << result.cause;
      EXPECT_EQ(10202, result.error);
    } else {
      EXPECT_EQ(c.replies.size(), result.consumed) << "read into the target's stream";
    }
    // Finished machines keep answering with their end.
    EXPECT_EQ(c.end, handshake->Next(nullptr, 0).kind);
  }
}

// The log names the state a handshake stopped in, and a failure keeps its cause.
TEST(SocksHandshake, StateNamesAndCausesForTheLog) {
  auto h = Socks5Auth();
  const uint8_t methodReply[2] = {5, 2}, authReply[2] = {1, 1};
  EXPECT_STREQ("socks5 start", h->StateName());
  h->Next(nullptr, 0);
  EXPECT_STREQ("socks5 greeting sent", h->StateName());
  h->Next(nullptr, 0);
  EXPECT_STREQ("socks5 method reply", h->StateName());
  h->Next(methodReply, 2);
  EXPECT_STREQ("socks5 auth sent", h->StateName());
  h->Next(nullptr, 0);
  EXPECT_STREQ("socks5 auth reply", h->StateName());
  const HandshakeStep failed = h->Next(authReply, 2);
  EXPECT_STREQ("socks5 failed", h->StateName());
  EXPECT_EQ("socks5: proxy refused the user name or password (status 0x01)", failed.cause);
  EXPECT_EQ(failed.cause, h->Next(nullptr, 0).cause);

  auto s4 = Socks4Dotted();
  const uint8_t granted[8] = {0, 0x5A, 0, 0, 0, 0, 0, 0};
  s4->Next(nullptr, 0);
  EXPECT_STREQ("socks4 request sent", s4->StateName());
  s4->Next(nullptr, 0);
  EXPECT_STREQ("socks4 reply", s4->StateName());
  EXPECT_EQ(HandshakeStep::kDone, s4->Next(granted, 8).kind);
  EXPECT_STREQ("socks4 done", s4->StateName());
  EXPECT_EQ("socks4: empty target host", MakeSocks4Handshake("", 80, 0, "u")->Next(nullptr, 0).cause);
}

TEST(SocksHandshake, ShortReplyFromTheSocketFails) {
  auto handshake = Socks4Dotted();
  handshake->Next(nullptr, 0);
  ASSERT_EQ(HandshakeStep::kReceive, handshake->Next(nullptr, 0).kind);
  const uint8_t half[4] = {0, 0x5A, 0, 0};
  EXPECT_EQ(HandshakeStep::kFailed, handshake->Next(half, 4).kind);
}

TEST(SocksHandshake, BadTargetsFailBeforeSending) {
  std::unique_ptr<Handshake> bad[] = {
      MakeSocks4Handshake("", 80, 0, "u"),
      MakeSocks4Handshake("1.2.3.4", 0, 0, "u"),
      MakeSocks5Handshake("1.2.3.4", 70000, 0, "", ""),
      MakeSocks5Handshake(std::string(256, 'a'), 80, 0, "", ""),
      MakeSocks5Handshake(std::string("a\0b", 3), 80, 0, "", ""),
  };
  for (auto& h : bad) {
    HandshakeStep step = h->Next(nullptr, 0);
    EXPECT_EQ(HandshakeStep::kFailed, step.kind);
    EXPECT_EQ(10202, step.error);
  }
}

TEST(ParseDottedIPv4, StrictDottedQuadOnly) {
  struct {
    const char* text;
    bool ok;
  } cases[] = {{"127.0.0.1", true}, {"255.255.255.255", true}, {"0.0.0.0", true}, {"256.1.1.1", false},
               {"1.2.3", false},    {"1.2.3.4.5", false},      {"1..2.3", false}, {"a.b.c.d", false},
               {"1.2.3.4 ", false}, {"", false},               {"0001.2.3.4", false}, {"localhost", false}};
  for (auto c : cases) {
    uint8_t a[4];
    EXPECT_EQ(c.ok, ParseDottedIPv4(c.text, a)) << c.text;
  }
  uint8_t a[4];
  ASSERT_TRUE(ParseDottedIPv4("10.20.30.40", a));
  EXPECT_EQ(Bytes({10, 20, 30, 40}), std::vector<uint8_t>(a, a + 4));
}

TEST(SocksSettingsFrom, MissingOrOffValuesClearEverything) {
  SocksRegistryValues full;
  full.proxyEnable = 1;
  full.server = "proxy.lan";
  full.port = 1080;
  full.version = 5;
  full.user = "u";
  full.password = "p";
  SocksSettings on = SocksSettingsFrom(full);
  EXPECT_TRUE(on.enabled);
  EXPECT_EQ("proxy.lan", on.server);
  EXPECT_EQ(1080, on.port);
  EXPECT_EQ("u", on.user);
  EXPECT_TRUE(UsesSocks(on));

  auto cleared = [](SocksRegistryValues v) {
    SocksSettings s = SocksSettingsFrom(v);
    return !s.enabled && s.server.empty() && s.port == 0 && s.version == 0 && s.user.empty();
  };
  SocksRegistryValues v = full;
  v.proxyEnable.reset();
  EXPECT_TRUE(cleared(v));
  v = full, v.proxyEnable = 0;
  EXPECT_TRUE(cleared(v));
  v = full, v.server = "";
  EXPECT_TRUE(cleared(v));
  v = full, v.port = 0;
  EXPECT_TRUE(cleared(v));
  v = full, v.version = 3;
  EXPECT_TRUE(cleared(v));
  v = full, v.version.reset();
  EXPECT_TRUE(cleared(v));

  v = full, v.version = 1;  // HTTP: enabled, but no SOCKS handshake
  EXPECT_TRUE(SocksSettingsFrom(v).enabled);
  EXPECT_FALSE(UsesSocks(SocksSettingsFrom(v)));
  EXPECT_EQ(nullptr, MakeUserProxyHandshake(SocksSettingsFrom(v), "1.2.3.4", 80, 0, "bob"));
  v = full, v.user.reset(), v.password.reset();
  EXPECT_TRUE(SocksSettingsFrom(v).enabled);
  EXPECT_EQ("", SocksSettingsFrom(v).user);
}

}  // namespace
