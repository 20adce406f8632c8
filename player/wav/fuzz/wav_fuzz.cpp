// WAV files as any path a client names may hold: the reader maps the bytes and checks them;
// every chunk it then hands out (format, each "data" chunk) must lie inside the file, and the
// player's walk over the data chunks reads each body whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "WavFile.h"
#include "fuzz_input_file.h"
#include "log_file.h"

CLogFile g_logFile("/dev/null");

namespace {

// The reader's file is a mapping, which the address sanitizer does not watch: check by hand.
void RequireInside(const CWavFile& wav, const uint8_t* chunk, size_t bodyBytes) {
  const uint8_t* begin = wav.View();
  const uint8_t* end = begin + wav.Size();
  if (chunk < begin || chunk + 8 > end || bodyBytes > static_cast<size_t>(end - (chunk + 8))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzInputFile(data, size, ".wav");
  CWavFile wav;
  if (path.empty() || !wav.Open(path.c_str())) return 0;
  RequireInside(wav, wav.FormatChunk(), 16);  // the fields the player reads
  volatile unsigned sum = wav.AudioFormat() + wav.Channels() + wav.SamplesPerSec() + wav.BitsPerSample();
  for (const uint8_t* chunk = wav.DataChunk(); chunk; chunk = wav.NextDataChunk(chunk)) {
    const uint32_t bytes = CWavFile::ChunkSize(chunk);
    RequireInside(wav, chunk, bytes);
    const uint8_t* body = CWavFile::ChunkBody(chunk);
    for (uint32_t i = 0; i < bytes; ++i) sum = sum + body[i];
  }
  (void)sum;
  return 0;
}
