// libFuzzer target over the reader and the decoder together: arbitrary file bytes are mapped,
// searched for frames and decoded pass by pass as the player does.
#include <cstdint>
#include <string>
#include <vector>

#include "MP3File.h"
#include "Mp3Decoder.h"
#include "Mp3Pass.h"
#include "fuzz_input_file.h"
#include "log_file.h"

CLogFile g_logFile("/dev/null");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzInputFile(data, size, ".mp3");
  CMP3File file;
  if (path.empty() || !file.Open(path.c_str())) return 0;
  Mp3Decoder decoder;
  decoder.SetSimd(static_cast<Mp3Decoder::Simd>(size % 3));
  Mp3Pass pass(file, decoder);
  Mp3StreamInfo info{};
  if (!pass.Start(&info)) return 0;
  std::vector<uint8_t> block(kMp3FramesPerBlock * info.pcmBytesPerFrame);
  for (int passes = 0; passes < 2; ++passes) {  // a looping sound keeps the decoder's state
    while (!pass.Finished()) pass.NextBlock(block.data());
    pass.Rewind();
  }
  return 0;
}
