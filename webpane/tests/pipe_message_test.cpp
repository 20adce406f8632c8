#include "pipe_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Outcome {
  std::vector<std::string> messages;
  std::string error;  // from Next (too long) or, after the last byte, from AtEnd
};

// Feeds wire in pieces of step bytes, taking every whole message as soon as it is there.
Outcome Feed(const std::string& wire, size_t step, size_t limit) {
  Outcome out;
  PipeMessageReader reader(limit);
  for (size_t i = 0; i < wire.size(); i += step) {
    const std::string piece = wire.substr(i, step);
    reader.Append(piece.data(), piece.size());
    std::string message, error;
    PipeRead r;
    while ((r = reader.Next(&message, &error)) == PipeRead::kMessage) out.messages.push_back(message);
    if (r == PipeRead::kTooLong) {
      out.error = error;
      return out;
    }
  }
  out.error = reader.AtEnd();
  return out;
}

std::string Wire(const std::vector<std::string>& messages) {
  std::string wire;
  for (const auto& m : messages) {
    std::string framed;
    EXPECT_TRUE(FramePipeMessage(m, &framed));
    wire += framed;
  }
  return wire;
}

TEST(PipeMessage, MessagesComeOutWholeAndByteByByteAlike) {
  const std::vector<std::string> messages = {
      R"({"id":1,"result":{}})", "", std::string(70000, 'x'),
      u8R"({"method":"Page.frameNavigated","params":{"title":"麻将"}})", "{}"};
  const std::string wire = Wire(messages);
  for (size_t step : {wire.size(), size_t{1}, size_t{2}, size_t{4096}}) {
    const Outcome o = Feed(wire, step, 1 << 20);
    EXPECT_EQ(o.messages, messages) << "step " << step;
    EXPECT_EQ(o.error, "") << "step " << step;
  }
}

TEST(PipeMessage, LimitIsInclusiveAndAnOverLongMessageBreaksTheStream) {
  const size_t limit = 16;
  struct Case {
    const char* name;
    std::string wire;
    size_t messages;  // taken before the end or the break
    bool broken;
  } cases[] = {
      {"exactly the limit", Wire({std::string(limit, 'a'), "b"}), 2, false},
      {"one over, NUL present", Wire({"ok", std::string(limit + 1, 'a'), "b"}), 1, true},
      {"over without any NUL", "ok" + std::string(1, '\0') + std::string(100, 'a'), 1, true},
  };
  for (const auto& c : cases) {
    for (size_t step : {c.wire.size(), size_t{1}}) {
      const Outcome o = Feed(c.wire, step, limit);
      EXPECT_EQ(o.messages.size(), c.messages) << c.name << ", step " << step;
      EXPECT_EQ(o.error.find("longer than 16") != std::string::npos, c.broken)
          << c.name << ", step " << step << ": " << o.error;
    }
  }
  // Once broken, it stays broken even if a NUL arrives.
  PipeMessageReader reader(4);
  reader.Append("abcdefgh", 8);
  std::string m, e;
  EXPECT_EQ(reader.Next(&m, &e), PipeRead::kTooLong);
  reader.Append("\0", 1);
  EXPECT_EQ(reader.Next(&m, &e), PipeRead::kTooLong);
  EXPECT_NE(reader.AtEnd(), "");
}

TEST(PipeMessage, StreamEndingWithoutNulIsReported) {
  const Outcome o = Feed(Wire({"{\"id\":1}"}) + "{\"id\":2", 3, 1024);
  EXPECT_EQ(o.messages, std::vector<std::string>{"{\"id\":1}"});
  EXPECT_NE(o.error.find("7 bytes without NUL"), std::string::npos) << o.error;
}

TEST(PipeMessage, OutgoingTextWithANulIsRefused) {
  std::string wire;
  EXPECT_FALSE(FramePipeMessage(std::string("a\0b", 3), &wire));
  ASSERT_TRUE(FramePipeMessage("ab", &wire));
  EXPECT_EQ(wire, std::string("ab\0", 3));
}

TEST(PipeMessage, PureReaderAnswersConsumedNeedMoreOrTooLong) {
  std::string m;
  size_t used = 0;
  EXPECT_EQ(ReadPipeMessage("", 0, 8, &m, &used), PipeRead::kNeedMore);
  EXPECT_EQ(ReadPipeMessage("abc", 3, 8, &m, &used), PipeRead::kNeedMore);
  ASSERT_EQ(ReadPipeMessage("abc\0de", 6, 8, &m, &used), PipeRead::kMessage);
  EXPECT_EQ(m, "abc");
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(ReadPipeMessage("abcdefghi", 9, 8, &m, &used), PipeRead::kTooLong);
}

}  // namespace
