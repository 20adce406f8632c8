#include "message_assembler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<uint8_t> Msg(uint32_t id, const std::string& body, uint32_t result = 0) {
  return BuildMessage(id, body.data(), body.size(), result);
}

// Feeds `stream` in chunks of `chunk` bytes, each bounded by ReadBound as the socket does;
// returns the messages completed and checks no read crossed a message end.
std::vector<Message> Feed(const std::vector<uint8_t>& stream, size_t chunk) {
  MessageAssembler a;
  std::vector<Message> out;
  size_t pos = 0;
  while (pos < stream.size()) {
    size_t n = std::min({chunk, a.ReadBound(), stream.size() - pos});
    EXPECT_GT(n, 0u);
    uint8_t* p = a.Reserve(n);
    std::copy(stream.begin() + pos, stream.begin() + pos + n, p);
    pos += n;
    if (a.Commit(n) == MessageAssembler::State::kComplete) {
      EXPECT_EQ(0u, a.ReadBound());
      out.push_back(a.Take());
    }
  }
  EXPECT_EQ(0u, a.buffered()) << "bytes of a partial message left over";
  return out;
}

TEST(MessageAssembler, ShortAndLongHeadersInEveryChunkSize) {
  std::vector<uint8_t> stream;
  for (auto m : {Msg(0x229, "abc"), Msg(0x8000021A, "long one", 7), Msg(0x244, ""), Msg(0x80000202, "", 3)})
    stream.insert(stream.end(), m.begin(), m.end());
  for (size_t chunk = 1; chunk <= stream.size(); ++chunk) {
    SCOPED_TRACE(chunk);
    auto msgs = Feed(stream, chunk);
    ASSERT_EQ(4u, msgs.size());
    EXPECT_EQ(0x229u, msgs[0].id());
    EXPECT_EQ("abc", std::string(msgs[0].body(), msgs[0].body() + msgs[0].bodySize()));
    EXPECT_EQ(0x8000021Au, msgs[1].id());
    EXPECT_EQ(7u, msgs[1].result());
    EXPECT_EQ("long one", std::string(msgs[1].body(), msgs[1].body() + msgs[1].bodySize()));
    EXPECT_EQ(0u, msgs[2].bodySize());
    EXPECT_EQ(12u, msgs[3].bytes.size());
    EXPECT_EQ(3u, msgs[3].result());
  }
}

TEST(MessageAssembler, ReadsStopAtTheHeaderThenAtTheMessageEnd) {
  MessageAssembler a;
  EXPECT_EQ(8u, a.ReadBound());
  auto m = Msg(0x80000001, std::string(100, 'x'), 1);
  std::copy(m.begin(), m.begin() + 8, a.Reserve(8));
  a.Commit(8);
  EXPECT_EQ(4u, a.ReadBound()) << "long header: the third word comes next";
  std::copy(m.begin() + 8, m.begin() + 12, a.Reserve(4));
  a.Commit(4);
  EXPECT_EQ(100u, a.ReadBound());
}

TEST(MessageAssembler, HugeLengthCostsNothingUntilBytesArriveAndImpossibleOnesAreRefused) {
  MessageAssembler a;
  uint8_t h[8];
  WriteLe32(h, 0x229);
  WriteLe32(h + 4, 0x3FFFFF00);  // within the limit: waits, buffer holds only the header
  std::copy(h, h + 8, a.Reserve(8));
  EXPECT_EQ(MessageAssembler::State::kNeedMore, a.Commit(8));
  EXPECT_EQ(8u, a.buffered());

  MessageAssembler b;
  WriteLe32(h + 4, 0xFFFFFFF0);
  std::copy(h, h + 8, b.Reserve(8));
  EXPECT_EQ(MessageAssembler::State::kTooLarge, b.Commit(8));
  EXPECT_EQ(0u, b.ReadBound());
}

}  // namespace
