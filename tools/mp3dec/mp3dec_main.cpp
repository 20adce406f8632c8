// mp3dec INPUT.mp3 OUTPUT.raw
// Decodes one pass of INPUT exactly as the player queues it (raw interleaved 16-bit
// little-endian PCM) and prints one line: frames, channels, rate and the decoder's error.
#include <cstdio>
#include <vector>

#include "MP3File.h"
#include "Mp3Decoder.h"
#include "Mp3Pass.h"
#include "log_file.h"

CLogFile g_logFile("mp3dec.log");

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mp3dec INPUT.mp3 OUTPUT.raw\n");
    return 2;
  }
  CMP3File file;
  if (!file.Open(argv[1])) {
    std::printf("mp3dec: %s: open failed\n", argv[1]);
    return 1;
  }
  Mp3Decoder decoder;
  Mp3Pass pass(file, decoder);
  Mp3StreamInfo info{};
  if (!pass.Start(&info)) {
    std::printf("mp3dec: %s: decoder start failed, error %d\n", argv[1], decoder.Error());
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::printf("mp3dec: %s: cannot write\n", argv[2]);
    return 1;
  }
  std::vector<uint8_t> block(static_cast<size_t>(kMp3FramesPerBlock) * info.pcmBytesPerFrame);
  bool writeFailed = false;
  while (!pass.Finished()) {
    const uint32_t n = pass.NextBlock(block.data());
    if (n && std::fwrite(block.data(), 1, n, out) != n) writeFailed = true;
  }
  if (std::fclose(out) != 0) writeFailed = true;
  std::printf("frames=%u channels=%d rate=%d error=%d\n", pass.FramesDecoded(), info.outChannels,
              info.outSampleRate, decoder.Error());
  return writeFailed ? 1 : 0;
}
