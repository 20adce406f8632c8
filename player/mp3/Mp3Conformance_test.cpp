// Decodes the ISO/IEC 11172-4 and 13818-4 Layer III conformance streams through the reader
// and the decoder as the player does, and compares with the reference PCM of each stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "MP3File.h"
#include "Mp3Decoder.h"
#include "Mp3Pass.h"
#include "log_file.h"

CLogFile g_logFile("mp3_conformance_test.log");

namespace {

std::vector<int16_t> ReadPcm(const std::string& path) {
  std::vector<int16_t> pcm;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return pcm;
  uint8_t b[2];
  while (std::fread(b, 1, 2, f) == 2) pcm.push_back(static_cast<int16_t>(b[0] | (b[1] << 8)));
  std::fclose(f);
  return pcm;
}

struct Stream {
  const char* name;
  int skipFrames;  // leading frames the reference decoder did not output
};

const Stream kStreams[] = {
    {"l3-si", 0},        {"l3-si_block", 0}, {"l3-sin1k0db", 2},
    {"l3-he_mode", 0},   {"M2L3_noise", 0},  {"M2L3_bitrate_22_all", 0}, {"l3-test46", 0},
};

struct Result {
  double rms;
  int max;
  size_t compared;
};

// Decodes one pass; the reference follows each frame's own channel count, our output keeps the
// first frame's: a two-channel reference frame against a one-channel output compares its left.
Result Compare(const Stream& s, Mp3Decoder::Simd simd) {
  const std::string dir = MP3_TESTDATA_DIR;
  CMP3File file;
  EXPECT_TRUE(file.Open((dir + "/" + s.name + ".bit").c_str()));
  const std::vector<int16_t> ref = ReadPcm(dir + "/" + s.name + ".pcm");
  EXPECT_FALSE(ref.empty());
  Mp3Decoder decoder;
  decoder.SetSimd(simd);
  Mp3StreamInfo info{};
  Mp3Pass pass(file, decoder);
  EXPECT_TRUE(pass.Start(&info));
  std::vector<uint8_t> block(kMp3FramesPerBlock * info.pcmBytesPerFrame);

  const int perFrame = info.pcmBytesPerFrame / 2 / info.outChannels;
  double sum = 0;
  int maxDiff = 0;
  size_t compared = 0, refAt = 0;
  int frameIndex = 0;
  const uint8_t* header = file.FirstFrame();
  while (!pass.Finished() && refAt < ref.size()) {
    const uint32_t bytes = pass.NextBlock(block.data());
    const int16_t* pcm = reinterpret_cast<const int16_t*>(block.data());
    for (uint32_t f = 0; f < bytes / info.pcmBytesPerFrame && header; ++f, ++frameIndex) {
      const int refChannels = (header[3] >> 6) == 3 ? 1 : 2;
      header = file.NextFrame(header);
      if (frameIndex < s.skipFrames) continue;
      const int16_t* ours = pcm + f * info.pcmBytesPerFrame / 2;
      for (int i = 0; i < perFrame && refAt < ref.size(); ++i) {
        for (int c = 0; c < info.outChannels; ++c) {
          const size_t r = refAt + static_cast<size_t>(i) * refChannels + (refChannels == info.outChannels ? c : 0);
          if (r >= ref.size()) break;
          const int d = ours[i * info.outChannels + c] - ref[r];
          sum += static_cast<double>(d) * d;
          maxDiff = std::max(maxDiff, std::abs(d));
          ++compared;
        }
      }
      refAt += static_cast<size_t>(perFrame) * refChannels;
    }
  }
  return {compared ? std::sqrt(sum / compared) : 1e9, maxDiff, compared};
}

class Mp3Conformance : public ::testing::TestWithParam<Mp3Decoder::Simd> {};

const char* SimdName(Mp3Decoder::Simd simd) {
  return simd == Mp3Decoder::Simd::kBest ? "Best" : simd == Mp3Decoder::Simd::kSse2 ? "Sse2" : "Scalar";
}

TEST_P(Mp3Conformance, EveryStreamWithinLimitedAccuracy) {
  const Mp3Decoder::Simd simd = GetParam();
  std::printf("%-22s %10s %8s %4s (%s)\n", "stream", "samples", "rms", "max", SimdName(simd));
  for (const Stream& s : kStreams) {
    SCOPED_TRACE(s.name);
    const Result r = Compare(s, simd);
    std::printf("%-22s %10zu %8.3f %4d\n", s.name, r.compared, r.rms, r.max);
    EXPECT_GT(r.compared, 70000u);
    EXPECT_LE(r.max, 2);     // never more than 2 LSB off
    EXPECT_LE(r.rms, 0.72);  // ISO "limited accuracy" with truncation toward zero
    EXPECT_LE(r.max, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, Mp3Conformance,
                         ::testing::Values(Mp3Decoder::Simd::kBest, Mp3Decoder::Simd::kSse2, Mp3Decoder::Simd::kScalar),
                         [](const ::testing::TestParamInfo<Mp3Decoder::Simd>& p) { return SimdName(p.param); });

}  // namespace
