// In-process decode speed: this decoder against libmpg123 (its default build and its generic
// decoder) on the same files, alternately in one run. Files are mapped once and stay in memory;
// output goes into one reused buffer.
//   mp3_bench [--ours-only|--mpg123-only|--only-mpg123 default|generic] [--scalar|--sse2] [--rounds N] FILE.mp3...
// (--only-mpg123 runs one libmpg123 decoder alone, for instruction counts under callgrind)
#if defined(HAVE_MPG123)
#include <mpg123.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MP3File.h"
#include "Mp3Decoder.h"
#include "Mp3Pass.h"
#include "log_file.h"

CLogFile g_logFile("mp3_bench.log");

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double seconds;
  uint64_t samples;  // interleaved output samples
};

Run DecodeOurs(const CMP3File& file, Mp3Decoder::Simd simd, std::vector<uint8_t>& out) {
  const auto t0 = Clock::now();
  Mp3Decoder decoder;
  decoder.SetSimd(simd);
  Mp3Pass pass(file, decoder);
  Mp3StreamInfo info{};
  uint64_t bytes = 0;
  if (pass.Start(&info)) {
    out.resize(kMp3FramesPerBlock * info.pcmBytesPerFrame);
    while (!pass.Finished()) bytes += pass.NextBlock(out.data());
  }
  return {std::chrono::duration<double>(Clock::now() - t0).count(), bytes / 2};
}

Run DecodeMpg123(const std::vector<uint8_t>& data, const char* decoder, std::vector<uint8_t>& out) {
  const auto t0 = Clock::now();
#if defined(HAVE_MPG123)
  int err = 0;
  mpg123_handle* mh = mpg123_new(decoder, &err);
  uint64_t bytes = 0;
  if (mh) {
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
    mpg123_open_feed(mh);
    mpg123_feed(mh, data.data(), data.size());
    out.resize(1 << 16);
    for (;;) {
      size_t done = 0;
      const int rc = mpg123_read(mh, out.data(), out.size(), &done);
      bytes += done;
      if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
    }
    mpg123_delete(mh);
  }
#else
  (void)data, (void)decoder, (void)out;
  const uint64_t bytes = 0;
#endif
  return {std::chrono::duration<double>(Clock::now() - t0).count(), bytes / 2};
}

std::vector<uint8_t> ReadAll(const char* path) {
  std::vector<uint8_t> data;
  if (std::FILE* f = std::fopen(path, "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
  }
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  bool oursOnly = false, mpgOnly = false;
  Mp3Decoder::Simd simd = Mp3Decoder::Simd::kBest;
  const char* onlyMpg123 = nullptr;
  int rounds = 5;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--ours-only")) oursOnly = true;
    else if (!std::strcmp(argv[i], "--mpg123-only")) mpgOnly = true;
    else if (!std::strcmp(argv[i], "--scalar")) simd = Mp3Decoder::Simd::kScalar;
    else if (!std::strcmp(argv[i], "--sse2")) simd = Mp3Decoder::Simd::kSse2;
    else if (!std::strcmp(argv[i], "--only-mpg123") && i + 1 < argc) onlyMpg123 = argv[++i];
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::atoi(argv[++i]);
    else files.push_back(argv[i]);
  }
#if defined(HAVE_MPG123)
  mpg123_init();
#else
  oursOnly = true;
#endif
  std::vector<uint8_t> out;
  if (onlyMpg123) {
    for (const char* path : files) {
      const Run r = DecodeMpg123(ReadAll(path), std::strcmp(onlyMpg123, "default") ? onlyMpg123 : nullptr, out);
      std::printf("%s: %llu samples in %.3f s\n", path, static_cast<unsigned long long>(r.samples), r.seconds);
    }
    return 0;
  }
  double logRatioDefault = 0, logRatioGeneric = 0;
  int counted = 0;
  std::printf("%-28s %10s %10s %10s %8s %8s\n", "file", "ours x", "mpg123 x", "generic x", "ratio", "ratio-g");
  for (const char* path : files) {
    CMP3File file;
    if (!file.Open(path)) {
      std::printf("%s: cannot open\n", path);
      continue;
    }
    const std::vector<uint8_t> data = ReadAll(path);
    Mp3StreamInfo info{};
    {
      Mp3Decoder d;
      d.Start(file.FirstFrame(), file.BytesFrom(file.FirstFrame()), &info);
    }
    double best[3] = {1e9, 1e9, 1e9};
    uint64_t samples = 0;
    for (int r = 0; r < rounds; ++r) {
      if (!mpgOnly) {
        const Run a = DecodeOurs(file, simd, out);
        best[0] = std::min(best[0], a.seconds);
        samples = a.samples;
      }
      if (!oursOnly) {
        best[1] = std::min(best[1], DecodeMpg123(data, nullptr, out).seconds);
        best[2] = std::min(best[2], DecodeMpg123(data, "generic", out).seconds);
      }
    }
    const double audio = samples / static_cast<double>(info.outChannels) / info.outSampleRate;
    const double x0 = audio / best[0], x1 = audio / best[1], x2 = audio / best[2];
    std::printf("%-28s %10.0f %10.0f %10.0f %8.3f %8.3f\n", path, x0, x1, x2, best[0] / best[1], best[0] / best[2]);
    if (!mpgOnly && !oursOnly) {
      logRatioDefault += std::log(best[0] / best[1]);
      logRatioGeneric += std::log(best[0] / best[2]);
      ++counted;
    }
  }
  if (counted) {
    std::printf("geometric mean ratio (ours / mpg123 time): default %.3f, generic %.3f\n",
                std::exp(logRatioDefault / counted), std::exp(logRatioGeneric / counted));
  }
  std::printf("decoder state %zu bytes\n", sizeof(Mp3Decoder));
#if defined(HAVE_MPG123)
  mpg123_exit();
#endif
  return 0;
}
