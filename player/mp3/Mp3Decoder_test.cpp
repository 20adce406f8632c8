#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Mp3Decoder.h"
#include "Mp3TestFrames.h"
#include "log_file.h"

CLogFile g_logFile("mp3_decoder_test.log");

// Looks inside the decoder where the output alone cannot tell which lines were decoded.
class Mp3DecoderTest {
 public:
  static int32_t Line(const Mp3Decoder& d, int ch, int line) { return d.ix_[ch][line]; }
  // The overlap a subband leaves for the next granule: non-zero only if it was transformed.
  static bool SubbandProduced(const Mp3Decoder& d, int ch, int slot, int sb) {
    for (int i = 0; i < 18; ++i)
      if (d.spectrum_[ch][slot][18 * sb + i] != 0.0f) return true;
    return false;
  }
};

namespace {

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Decodes every frame of bytes; returns the PCM, false in ok when a frame failed.
std::vector<int16_t> DecodeAll(Mp3Decoder& d, const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
  Mp3StreamInfo info{};
  std::vector<int16_t> pcm;
  if (!d.Start(bytes.data(), static_cast<uint32_t>(bytes.size()), &info)) {
    if (ok) *ok = false;
    return pcm;
  }
  uint32_t at = 0;
  std::vector<int16_t> frame(info.pcmBytesPerFrame / 2);
  while (at < bytes.size()) {
    Mp3FrameIO io{bytes.data() + at, static_cast<uint32_t>(bytes.size() - at),
                  reinterpret_cast<uint8_t*>(frame.data()), 0, 0};
    if (!d.DecodeFrame(&io)) {
      if (ok) *ok = false;
      return pcm;
    }
    pcm.insert(pcm.end(), frame.begin(), frame.begin() + io.outputBytes / 2);
    at += io.inputUsed;
  }
  if (ok) *ok = true;
  return pcm;
}

// A granule whose only non-zero line is `line` (even), with value v.
TestGranule OneLine(int line, int v, int gain = 150) {
  TestGranule g;
  g.globalGain = gain;
  g.bigValues = line / 2 + 1;
  g.tableSelect[0] = g.tableSelect[1] = g.tableSelect[2] = 1;
  g.pairs.assign(2 * g.bigValues, 0);
  g.pairs[line] = v;
  return g;
}

std::vector<uint8_t> WithVbrHeader(const char* tag, uint32_t flags) {
  auto frame = SilentFrame();
  const size_t at = 4 + 17;  // MPEG-1 single channel: after the side information
  std::memcpy(frame.data() + at, tag, 4);
  const uint8_t f[4] = {static_cast<uint8_t>(flags >> 24), static_cast<uint8_t>(flags >> 16),
                        static_cast<uint8_t>(flags >> 8), static_cast<uint8_t>(flags)};
  std::memcpy(frame.data() + at + 4, f, 4);
  return frame;
}

TEST(Mp3DecoderStart, XingHeaderNeedsFrameOrByteCount) {
  struct Case {
    uint32_t flags;
    bool starts;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {0xFFFFFFFC, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Mp3Decoder d;
    Mp3StreamInfo info{};
    const auto frame = WithVbrHeader("Xing", c.flags);
    EXPECT_EQ(c.starts, d.Start(frame.data(), static_cast<uint32_t>(frame.size()), &info));
    if (!c.starts) {
      EXPECT_EQ(kMp3BadHeader, d.Error());
    }
  }
}

TEST(Mp3DecoderStart, VbriChangesNothing) {
  const auto plain = Concat({SilentFrame(), MakeMonoFrame(3, 9, 0, 0, {OneLine(10, 1), OneLine(20, -1)})});
  auto vbri = plain;
  std::memcpy(vbri.data() + 4 + 17, "VBRI", 4);
  std::memcpy(vbri.data() + 36, "VBRI", 4);
  Mp3Decoder a, b;
  bool okA = false, okB = false;
  const auto pcmA = DecodeAll(a, plain, &okA);
  const auto pcmB = DecodeAll(b, vbri, &okB);
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
  EXPECT_EQ(pcmA, pcmB);
}

TEST(Mp3DecoderStart, StreamInfoOfTheFirstFrame) {
  struct Case {
    int version, br, sr;
    int rate, bytes;
  } cases[] = {{3, 9, 0, 44100, 2304}, {3, 9, 1, 48000, 2304}, {2, 8, 0, 22050, 1152}, {2, 8, 2, 16000, 1152}};
  for (const Case& c : cases) {
    Mp3Decoder d;
    Mp3StreamInfo info{};
    const auto frame = SilentFrame(c.version, c.br, c.sr);
    ASSERT_TRUE(d.Start(frame.data(), static_cast<uint32_t>(frame.size()), &info));
    EXPECT_EQ(1, info.outChannels);
    EXPECT_EQ(16, info.outBitsPerSample);
    EXPECT_EQ(c.rate, info.outSampleRate);
    EXPECT_EQ(c.bytes, info.pcmBytesPerFrame);
  }
}

TEST(Mp3DecoderStart, RefusesShortInputAndOtherLayers) {
  const auto frame = SilentFrame();
  Mp3Decoder d;
  Mp3StreamInfo info{};
  EXPECT_FALSE(d.Start(frame.data(), 155, &info));
  EXPECT_EQ(kMp3TooFewBytes, d.Error());
  auto layer2 = frame;
  layer2[1] = 0xFD;
  EXPECT_FALSE(d.Start(layer2.data(), static_cast<uint32_t>(layer2.size()), &info));
  EXPECT_EQ(kMp3Ok, d.Error());
  auto nosync = frame;
  nosync[1] = 0xD0;
  EXPECT_FALSE(d.Start(nosync.data(), static_cast<uint32_t>(nosync.size()), &info));
  EXPECT_EQ(kMp3NoSync, d.Error());
}

TEST(Mp3DecodeFrame, FrameOneByteShortGivesError5) {
  const auto frame = SilentFrame();
  Mp3Decoder d;
  Mp3StreamInfo info{};
  ASSERT_TRUE(d.Start(frame.data(), static_cast<uint32_t>(frame.size()), &info));
  std::vector<uint8_t> out(info.pcmBytesPerFrame);
  for (uint32_t available : {static_cast<uint32_t>(frame.size() - 1), 4u}) {
    Mp3FrameIO io{frame.data(), available, out.data(), 0, 0};
    EXPECT_FALSE(d.DecodeFrame(&io));
    EXPECT_EQ(kMp3TooFewBytes, d.Error());
  }
  Mp3FrameIO io{frame.data(), static_cast<uint32_t>(frame.size()), out.data(), 0, 0};
  EXPECT_TRUE(d.DecodeFrame(&io));
  EXPECT_EQ(frame.size(), io.inputUsed);
  EXPECT_EQ(static_cast<uint32_t>(info.pcmBytesPerFrame), io.outputBytes);
}

TEST(Mp3DecodeFrame, FirstFrameReferringToEarlierDataIsSilent) {
  const auto first = MakeMonoFrame(3, 9, 0, 100, {OneLine(10, 1), OneLine(10, 1)});
  const auto second = MakeMonoFrame(3, 9, 0, 0, {OneLine(10, 1), OneLine(10, 1)});
  Mp3Decoder d;
  bool ok = false;
  const auto pcm = DecodeAll(d, Concat({first, second}), &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(2u * 1152u, pcm.size());
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.begin() + 1152, [](int16_t s) { return s == 0; }));
  EXPECT_TRUE(std::any_of(pcm.begin() + 1152, pcm.end(), [](int16_t s) { return s != 0; }));
}

// The top subband at 44.1 kHz and the last band at 22.05 kHz carry coded data: decoded.
TEST(Mp3DecodeFrame, TopLinesAreDecoded) {
  struct Case {
    const char* what;
    int version, br, line;
  } cases[] = {{"MPEG-1 44.1 kHz, subband 31", 3, 9, 18 * 31 + 4}, {"MPEG-2 22.05 kHz, line 524", 2, 8, 524}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TestGranule> granules(c.version == 3 ? 2 : 1, OneLine(c.line, 1, 180));
    const auto frame = MakeMonoFrame(c.version, c.br, 0, 0, granules);
    Mp3Decoder d;
    bool ok = false;
    DecodeAll(d, frame, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(1, Mp3DecoderTest::Line(d, 0, c.line));
    EXPECT_TRUE(Mp3DecoderTest::SubbandProduced(d, 0, 0, c.line / 18));
  }
}

TEST(Mp3DecodeFrame, ClipsAtBothEnds) {
  TestGranule loud;
  loud.globalGain = 255;
  loud.bigValues = 1;
  loud.tableSelect[0] = 1;
  loud.pairs = {1, -1};
  const auto frame = MakeMonoFrame(3, 9, 0, 0, {loud, loud});
  Mp3Decoder d;
  bool ok = false;
  const auto pcm = DecodeAll(d, Concat({frame, SilentFrame()}), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(32767, *std::max_element(pcm.begin(), pcm.end()));
  EXPECT_EQ(-32768, *std::min_element(pcm.begin(), pcm.end()));
}

TEST(Mp3DecodeFrame, LostSyncAndBadHeaderAreReported) {
  const auto frame = SilentFrame();
  Mp3Decoder d;
  Mp3StreamInfo info{};
  ASSERT_TRUE(d.Start(frame.data(), static_cast<uint32_t>(frame.size()), &info));
  std::vector<uint8_t> out(info.pcmBytesPerFrame);
  auto bad = frame;
  bad[0] = 0x00;
  Mp3FrameIO io{bad.data(), static_cast<uint32_t>(bad.size()), out.data(), 0, 0};
  EXPECT_FALSE(d.DecodeFrame(&io));
  EXPECT_EQ(kMp3NoSync, d.Error());
  bad = frame;
  bad[2] = 0xF0;  // bitrate index 15
  io = Mp3FrameIO{bad.data(), static_cast<uint32_t>(bad.size()), out.data(), 0, 0};
  EXPECT_FALSE(d.DecodeFrame(&io));
  EXPECT_EQ(kMp3BadHeader, d.Error());
}

// A raw allocator whose blocks start at a chosen offset from 16-byte alignment, as the 32-bit
// Windows malloc hands them out (8 mod 16) and worse.
struct OffsetAllocator {
  static std::mutex lock;
  static std::map<void*, void*> raw;  // handed-out block -> malloc's block
  static uintptr_t offset;

  static void* Allocate(std::size_t bytes) {
    void* base = std::malloc(bytes + 32);
    if (!base) return nullptr;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(base) + 15) & ~uintptr_t{15};
    void* p = reinterpret_cast<void*>(aligned + offset);
    std::lock_guard<std::mutex> guard(lock);
    raw[p] = base;
    return p;
  }
  static void Release(void* p) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = raw.find(p);
    ASSERT_NE(it, raw.end());
    std::free(it->second);
    raw.erase(it);
  }
};
std::mutex OffsetAllocator::lock;
std::map<void*, void*> OffsetAllocator::raw;
uintptr_t OffsetAllocator::offset = 0;

// The player creates its decoder with new on a job thread: whatever offset the raw block has,
// every path decodes there as it does on the stack.
TEST(Mp3DecoderHeap, EveryPathDecodesOnAJobThreadWhateverTheBlockOffset) {
  std::vector<uint8_t> stream;
  for (int i = 0; i < 6; ++i) {
    const auto frame = MakeMonoFrame(3, 9, 0, 0, {OneLine(2 + 6 * i, 3, 170), OneLine(40 + 10 * i, -2, 165)});
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  const RawAllocator previous = SetRawAllocator({&OffsetAllocator::Allocate, &OffsetAllocator::Release});
  for (Mp3Decoder::Simd simd : {Mp3Decoder::Simd::kScalar, Mp3Decoder::Simd::kSse2, Mp3Decoder::Simd::kBest}) {
    Mp3Decoder onStack;
    onStack.SetSimd(simd);
    bool okStack = false;
    const auto expected = DecodeAll(onStack, stream, &okStack);
    ASSERT_TRUE(okStack);
    for (uintptr_t offset : {0, 4, 8, 12}) {
      SCOPED_TRACE(testing::Message() << "simd " << static_cast<int>(simd) << ", block at " << offset << " mod 16");
      OffsetAllocator::offset = offset;
      std::vector<int16_t> pcm;
      bool ok = false;
      uintptr_t at = 1;
      std::thread job([&] {
        std::unique_ptr<Mp3Decoder> d(new (std::nothrow) Mp3Decoder);
        if (!d) return;
        at = reinterpret_cast<uintptr_t>(d.get());
        d->SetSimd(simd);
        pcm = DecodeAll(*d, stream, &ok);
      });
      job.join();
      EXPECT_EQ(0u, at % alignof(Mp3Decoder));
      EXPECT_TRUE(ok);
      EXPECT_EQ(expected, pcm);
    }
  }
  SetRawAllocator(previous);
  EXPECT_TRUE(OffsetAllocator::raw.empty());
}

}  // namespace
