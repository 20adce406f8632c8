#include "stream_receiver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wire_test_util.h"

namespace {

using Status = StreamReceiver::Status;

std::string Body(const Message& m) { return std::string(m.body(), m.body() + m.bodySize()); }
std::vector<uint8_t> Msg(uint32_t id, const std::string& body, uint32_t result = 0) {
  return BuildMessage(id, body.data(), body.size(), result);
}

TEST(StreamReceiver, CompressedMessagesAreRebuiltInEveryChunkSize) {
  const std::string plain(5000, 'a');
  for (size_t chunk : {1, 2, 3, 5, 7, 64, 100000}) {
    ChunkedSource src;
    src.chunk = chunk;
    src.Append(CompressedMessage(0x80000233, plain, 9));
    src.Append(CompressedMessage(0x229, ""));
    src.Append(Msg(0x244, "plain"));
    ReceiveHarness h;
    EXPECT_EQ(Status::kPeerClosed, h.Run(src));
    ASSERT_EQ(3u, h.messages.size()) << chunk;
    EXPECT_EQ(0x80000233u, h.messages[0].id()) << "bit 30 cleared";
    EXPECT_EQ(5000u, h.messages[0].length());
    EXPECT_EQ(9u, h.messages[0].result());
    EXPECT_EQ(plain, Body(h.messages[0]));
    EXPECT_EQ(0x229u, h.messages[1].id());
    EXPECT_EQ("plain", Body(h.messages[2]));
  }
}

TEST(StreamReceiver, WithoutTheModuleACompressedMessageFailsButPlainOnesPass) {
  ChunkedSource src;
  src.chunk = 3;
  src.Append(Msg(0x244, "before"));
  src.Append(CompressedMessage(0x229, "x"));
  ReceiveHarness h;
  h.receiver.SetUncompress(nullptr);
  EXPECT_EQ(Status::kDecompress, h.Run(src));
  EXPECT_EQ(DecompressResult::kNoModule, h.receiver.decompressResult());
  ASSERT_EQ(1u, h.messages.size());
}

TEST(StreamReceiver, RefusalIdWithBit30IsNotDecompressed) {
  ChunkedSource src;
  src.Append(Msg(0xFFFFFFFF, std::string("\x02\0\0\0", 4), 2));
  ReceiveHarness h;
  h.receiver.SetUncompress(nullptr);
  EXPECT_EQ(Status::kPeerClosed, h.Run(src));
  ASSERT_EQ(1u, h.messages.size());
  EXPECT_EQ(0xFFFFFFFFu, h.messages[0].id());
  EXPECT_EQ(4u, h.messages[0].length());
}

// The server applies the inverse of the client's receive transform from the first byte after
// message 0x160; the client's reads see the stream in arbitrary chunks.
TEST(StreamReceiver, TransformsApplyFromTheByteAfterMessage0x160) {
  TransformSpec clientReceive;
  clientReceive.kind = TransformKind::kSubtract;
  clientReceive.shift = 16;
  clientReceive.multiplier = 1664525;
  clientReceive.increment = 1013904223;
  TransformSpec serverSend = clientReceive;
  serverSend.kind = TransformKind::kAdd;
  const std::string t = BuildTransformBody(0x1111, 0xABCDEF01, TransformSpec(), clientReceive);

  std::vector<uint8_t> after;
  for (auto m : {Msg(0x229, "after one"), Msg(0x8000021A, "after two", 5)}) after.insert(after.end(), m.begin(), m.end());
  auto compressed = CompressedMessage(0x80000233, std::string(3000, 'z'), 4);
  after.insert(after.end(), compressed.begin(), compressed.end());
  uint32_t key = 0xABCDEF01;
  serverSend.Apply(after.data(), after.size(), &key);

  for (size_t chunk = 1; chunk <= 13; ++chunk) {
    ChunkedSource src;
    src.chunk = chunk;
    src.Append(Msg(0x244, "plain before"));
    src.Append(Msg(kMsgPayloadTransform, t));
    src.Append(after);
    ReceiveHarness h;
    EXPECT_EQ(Status::kPeerClosed, h.Run(src)) << h.transformError;
    ASSERT_EQ(5u, h.messages.size()) << chunk;
    EXPECT_EQ(t, Body(h.messages[1])) << "0x160 itself arrives untransformed";
    EXPECT_EQ("after one", Body(h.messages[2]));
    EXPECT_EQ(5u, h.messages[3].result());
    EXPECT_EQ(std::string(3000, 'z'), Body(h.messages[4]));
  }
}

TEST(StreamReceiver, HostileInputEndsTheConnectionWithoutLargeAllocations) {
  auto header = [](uint32_t id, uint32_t length) {
    std::vector<uint8_t> h(8);
    WriteLe32(h.data(), id);
    WriteLe32(h.data() + 4, length);
    return h;
  };
  auto garbage = Msg(0x229 | MSG_COMPRESSED, std::string("\x10\0\0\0garbage-not-zlib", 21));
  auto lying = CompressedMessage(0x229, "short text");
  WriteLe32(lying.data() + 8, 1000);  // claims more than the data inflates to: shorter result is kept
  auto liesBig = CompressedMessage(0x229, "short text");
  WriteLe32(liesBig.data() + 8, 0x7FFFFFFF);  // beyond what zlib data of this size can hold
  auto tooSmallWord = CompressedMessage(0x229, std::string(100, 'q'));
  WriteLe32(tooSmallWord.data() + 8, 10);
  auto midBody = Msg(0x229, std::string(50, 'b'));
  midBody.resize(30);

  struct Case { const char* what; std::vector<uint8_t> bytes; Status end; size_t messages; } cases[] = {
      {"length past what arrives", [&] { auto h = header(0x229, 1000); h.resize(200); return h; }(),
       Status::kPeerClosed, 0},
      {"length 0xFFFFFFF0", header(0x229, 0xFFFFFFF0), Status::kTooLarge, 0},
      {"long header 0xFFFFFFFF length", [&] { auto h = header(0x80000001, 0xFFFFFFFF); h.resize(12); return h; }(),
       Status::kTooLarge, 0},
      {"garbage compressed data", garbage, Status::kDecompress, 0},
      {"length word larger than the data", lying, Status::kPeerClosed, 1},
      {"length word beyond any zlib ratio", liesBig, Status::kDecompress, 0},
      {"length word smaller than the data", tooSmallWord, Status::kDecompress, 0},
      {"compressed body shorter than its word", Msg(0x229 | MSG_COMPRESSED, "ab"), Status::kDecompress, 0},
      {"peer closes mid-header", {0x29, 0x02, 0, 0, 5}, Status::kPeerClosed, 0},
      {"peer closes mid-body", midBody, Status::kPeerClosed, 0},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {1, 7, 4096}) {
      ChunkedSource src;
      src.chunk = chunk;
      src.Append(c.bytes);
      ReceiveHarness h;
      EXPECT_EQ(c.end, h.Run(src)) << c.what << " chunk " << chunk;
      EXPECT_EQ(c.messages, h.messages.size()) << c.what;
      EXPECT_LE(h.receiver.buffered(), c.bytes.size()) << c.what << ": held more than arrived";
    }
  }
}

// Reads take whatever is there: many messages in one read, and a message (and the switch to a
// transform) cut at every position between two reads.
TEST(StreamReceiver, MessagesCutAtEveryPositionBetweenTwoReads) {
  TransformSpec clientReceive;
  clientReceive.kind = TransformKind::kXor;
  clientReceive.shift = 8;
  clientReceive.multiplier = 69069;
  clientReceive.increment = 1;
  const std::string t = BuildTransformBody(0, 0x5A5A1234, TransformSpec(), clientReceive);
  std::vector<uint8_t> before, after;
  for (auto m : {Msg(0x229, "first"), Msg(0x8000021A, "", 4), Msg(kMsgPayloadTransform, t)})
    before.insert(before.end(), m.begin(), m.end());
  for (auto m : {Msg(0x244, ""), CompressedMessage(0x80000233, std::string(700, 'k'), 2), Msg(0x229, "last")})
    after.insert(after.end(), m.begin(), m.end());
  uint32_t key = 0x5A5A1234;
  clientReceive.Apply(after.data(), after.size(), &key);  // xor is its own inverse

  for (int reads : {StreamReceiver::kUnlimitedReads, 1}) {
    for (size_t cut = 0; cut <= before.size() + after.size(); ++cut) {
      ChunkedSource src;
      src.chunk = 1 << 20;
      src.splitAt = cut;
      src.Append(before);
      src.Append(after);
      ReceiveHarness h;
      h.readsPerPump = reads;
      ASSERT_EQ(Status::kPeerClosed, h.Run(src)) << "cut " << cut << " " << h.transformError;
      ASSERT_EQ(6u, h.messages.size()) << "cut " << cut;
      EXPECT_EQ("first", Body(h.messages[0]));
      EXPECT_EQ(4u, h.messages[1].result());
      EXPECT_EQ(t, Body(h.messages[2]));
      EXPECT_EQ(0x244u, h.messages[3].id()) << "cut " << cut;
      EXPECT_EQ(std::string(700, 'k'), Body(h.messages[4])) << "cut " << cut;
      EXPECT_EQ("last", Body(h.messages[5])) << "cut " << cut;
    }
  }
}

// A steady flow reuses the storage of handled messages instead of allocating for each one.
TEST(StreamReceiver, HandledMessagesLendTheirStorageToTheNextOnes) {
  for (bool compressed : {false, true}) {
    ChunkedSource src;
    src.chunk = 5000;
    for (int i = 0; i < 200; ++i)
      src.Append(compressed ? CompressedMessage(0x229, std::string(3000, static_cast<char>('a' + i % 26)))
                            : Msg(0x229, std::string(3000, static_cast<char>('a' + i % 26))));
    ReceiveHarness h;
    h.keepMessages = false;
    EXPECT_EQ(Status::kPeerClosed, h.Run(src));
    ASSERT_EQ(200u, h.messages.size());
    std::sort(h.storageSeen.begin(), h.storageSeen.end());
    const size_t distinct = std::unique(h.storageSeen.begin(), h.storageSeen.end()) - h.storageSeen.begin();
    EXPECT_LE(distinct, 4u) << (compressed ? "compressed" : "plain");
  }
}

// What was read ahead is the next part of the stream for a reader that takes bytes itself,
// through the receive transform as it stands.
TEST(StreamReceiver, BytesReadAheadGoToADirectReaderInOrder) {
  TransformSpec clientReceive;
  clientReceive.kind = TransformKind::kSubtract;
  clientReceive.multiplier = 3;
  const std::string t = BuildTransformBody(0, 77, TransformSpec(), clientReceive);
  ChunkedSource src;
  src.chunk = 1 << 20;
  src.closed = false;
  src.Append(Msg(kMsgPayloadTransform, t));
  std::vector<uint8_t> next = Msg(0x229, "whole");
  std::vector<uint8_t> tail = {1, 2, 3, 4, 5};
  std::vector<uint8_t> sent = next;
  sent.insert(sent.end(), tail.begin(), tail.end());
  TransformSpec serverSend = clientReceive;
  serverSend.kind = TransformKind::kAdd;
  uint32_t key = 77;
  serverSend.Apply(sent.data(), sent.size(), &key);
  src.Append(sent);

  ReceiveHarness h;
  StreamReceiver::ReadFn read = [&](uint8_t* p, size_t n) { return src.Read(p, n); };
  Message m;
  ASSERT_EQ(Status::kMessage, h.receiver.Pump(read, &m));
  ASSERT_TRUE(h.transforms.Install(m.body(), m.bodySize(), &h.transformError));
  EXPECT_EQ(sent.size(), h.receiver.ahead());
  EXPECT_TRUE(h.receiver.HasWholeMessage()) << "judged through the new transform";
  ASSERT_EQ(Status::kMessage, h.receiver.Pump(read, &m));
  EXPECT_EQ("whole", Body(m));
  EXPECT_FALSE(h.receiver.HasWholeMessage());
  uint8_t got[8] = {};
  EXPECT_EQ(5u, h.receiver.TakeAhead(got, sizeof got));
  EXPECT_EQ(tail, std::vector<uint8_t>(got, got + 5));
  EXPECT_EQ(0u, h.receiver.ahead());
  EXPECT_EQ(Status::kNeedMore, h.receiver.Pump(read, &m));
}

TEST(StreamReceiver, Malformed0x160IsReportedAndNotInstalled) {
  ChunkedSource src;
  src.Append(Msg(kMsgPayloadTransform, std::string(20, '\x07')));
  ReceiveHarness h;
  h.Run(src);
  EXPECT_FALSE(h.transformError.empty());
  EXPECT_FALSE(h.transforms.receiveActive());
}

}  // namespace
