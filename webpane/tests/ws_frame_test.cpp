#include "ws_frame.h"
#include "ws_handshake.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A server frame as Chromium sends it: unmasked, FIN as given.
std::string ServerFrame(uint8_t opcode, const std::string& payload, bool fin = true) {
  std::string f;
  f.push_back(static_cast<char>((fin ? 0x80 : 0) | opcode));
  const uint64_t n = payload.size();
  if (n < 126) {
    f.push_back(static_cast<char>(n));
  } else if (n <= 0xFFFF) {
    f.push_back(126);
    f.push_back(static_cast<char>(n >> 8));
    f.push_back(static_cast<char>(n));
  } else {
    f.push_back(127);
    for (int s = 56; s >= 0; s -= 8) f.push_back(static_cast<char>(n >> s));
  }
  return f + payload;
}

// Feeds bytes in pieces of step bytes; returns the whole messages in order.
std::vector<std::string> Feed(const std::string& wire, size_t step, std::string* error) {
  std::vector<std::string> out;
  std::string pending;
  WsMessageAssembler assembler;
  for (size_t i = 0; i < wire.size(); i += step) {
    pending += wire.substr(i, step);
    while (true) {
      WsFrame frame;
      size_t used = 0;
      const WsParse r = WsParseFrame(reinterpret_cast<const uint8_t*>(pending.data()), pending.size(),
                                     1 << 20, &frame, &used, error);
      if (r == WsParse::kNeedMore) break;
      if (r == WsParse::kError) return out;
      pending.erase(0, used);
      WsOpcode op;
      std::string msg;
      if (assembler.Add(std::move(frame), &op, &msg, error) == WsMessageAssembler::Result::kMessage)
        out.push_back(msg);
    }
  }
  return out;
}

TEST(WsFrame, ClientFramesAreMaskedWithEveryLengthForm) {
  for (size_t n : {0u, 5u, 125u, 126u, 65535u, 65536u, 70000u}) {
    const std::string payload(n, 'x');
    const std::string f = WsBuildFrame(WsOpcode::kText, payload, 0x01020304);
    ASSERT_EQ(static_cast<uint8_t>(f[0]), 0x81);
    ASSERT_TRUE(static_cast<uint8_t>(f[1]) & 0x80) << "client frames must be masked";
    const size_t header = n < 126 ? 2 : n <= 0xFFFF ? 4 : 10;
    ASSERT_EQ(f.size(), header + 4 + n);
    const uint8_t len7 = static_cast<uint8_t>(f[1]) & 0x7F;
    EXPECT_EQ(len7, n < 126 ? n : n <= 0xFFFF ? 126 : 127);
    // Unmask and compare.
    const uint8_t mask[4] = {1, 2, 3, 4};
    for (size_t i = 0; i < n; ++i)
      ASSERT_EQ(static_cast<uint8_t>(f[header + 4 + i]) ^ mask[i & 3], 'x');
  }
}

TEST(WsFrame, ServerMessagesWholeAndByteByByte) {
  const std::string big(70000, 'b');
  const std::string wire = ServerFrame(0x1, "{\"id\":1}") + ServerFrame(0x1, std::string(300, 'm')) +
                           ServerFrame(0x1, "par", false) + ServerFrame(0x9, "ping") +
                           ServerFrame(0x0, "ts", false) + ServerFrame(0x0, "!", true) +
                           ServerFrame(0x1, big);
  for (size_t step : {wire.size(), size_t(1), size_t(7)}) {
    std::string error;
    const auto msgs = Feed(wire, step, &error);
    ASSERT_EQ(msgs.size(), 4u) << "step " << step << " " << error;
    EXPECT_EQ(msgs[0], "{\"id\":1}");
    EXPECT_EQ(msgs[1], std::string(300, 'm'));
    EXPECT_EQ(msgs[2], "parts!");
    EXPECT_EQ(msgs[3], big);
  }
}

TEST(WsFrame, ProtocolViolationsAreErrors) {
  struct Case {
    std::string wire;
    const char* why;
  };
  std::string masked = ServerFrame(0x1, "a");
  masked[1] = static_cast<char>(masked[1] | 0x80);
  std::string reserved = ServerFrame(0x1, "a");
  reserved[0] = static_cast<char>(reserved[0] | 0x40);
  const Case cases[] = {
      {masked, "masked"},
      {reserved, "reserved"},
      {ServerFrame(0x3, "a"), "opcode"},
      {ServerFrame(0x9, std::string(126, 'p')), "control"},
      {ServerFrame(0x8, "", false), "control"},
  };
  for (const auto& c : cases) {
    WsFrame frame;
    size_t used = 0;
    std::string error;
    EXPECT_EQ(WsParseFrame(reinterpret_cast<const uint8_t*>(c.wire.data()), c.wire.size(), 1 << 20,
                           &frame, &used, &error),
              WsParse::kError)
        << c.why;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  const std::string huge = ServerFrame(0x1, std::string(2000, 'h'));
  WsFrame frame;
  size_t used = 0;
  std::string error;
  EXPECT_EQ(WsParseFrame(reinterpret_cast<const uint8_t*>(huge.data()), 4, 1000, &frame, &used, &error),
            WsParse::kError);
}

TEST(WsFrame, ContinuationWithoutStartIsAnError) {
  WsMessageAssembler a;
  WsFrame f;
  f.fin = true;
  f.opcode = WsOpcode::kContinuation;
  WsOpcode op;
  std::string msg, error;
  EXPECT_EQ(a.Add(std::move(f), &op, &msg, &error), WsMessageAssembler::Result::kError);
}

TEST(WsHandshake, RequestHasNoOriginAndResponseNeeds101) {
  const std::string req = WsUpgradeRequest("127.0.0.1", 9222, "/devtools/browser/x", "a2V5");
  EXPECT_EQ(req.rfind("GET /devtools/browser/x HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(req.find("Sec-WebSocket-Key: a2V5\r\n"), std::string::npos);
  EXPECT_EQ(req.find("Origin"), std::string::npos);
  EXPECT_EQ(req.substr(req.size() - 4), "\r\n\r\n");

  const std::string ok = "HTTP/1.1 101 WebSocket Protocol Handshake\r\nUpgrade: websocket\r\n\r\n\x81\x01x";
  size_t used = 0;
  std::string status;
  for (size_t n = 0; n < ok.size() - 3; ++n)
    ASSERT_EQ(WsParseUpgradeResponse(ok.data(), n, &used, &status), WsUpgrade::kNeedMore) << n;
  ASSERT_EQ(WsParseUpgradeResponse(ok.data(), ok.size(), &used, &status), WsUpgrade::kDone);
  EXPECT_EQ(used, ok.size() - 3);
  const std::string no = "HTTP/1.1 403 Forbidden\r\n\r\n";
  EXPECT_EQ(WsParseUpgradeResponse(no.data(), no.size(), &used, &status), WsUpgrade::kRefused);
  EXPECT_EQ(status, "HTTP/1.1 403 Forbidden");
}

}  // namespace
