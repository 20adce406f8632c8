#include "MP3FilePlayer.h"

#include <memory>
#include <new>

#include "MP3File.h"
#include "Mp3Decoder.h"
#include "Mp3Pass.h"
#include "WavOut.h"
#include "log_file.h"

static const char kModule[] = "player/mp3/MP3FilePlayer";

MP3FilePlayer::MP3FilePlayer() { Mp3Decoder::BuildTables(); }

// Runs on the job's own thread.
int MP3FilePlayer::PlayFile(PlayJob* job) {
  CMP3File file;
  if (!file.Open(job->path)) {
    LogFormat(&g_logFile, "[%s:%d]file(%s),open failed", kModule, __LINE__, job->path);
    return 0;
  }
  std::unique_ptr<Mp3Decoder> decoder(new (std::nothrow) Mp3Decoder);
  Mp3StreamInfo info{};
  std::unique_ptr<Mp3Pass> pass;
  if (decoder) pass.reset(new (std::nothrow) Mp3Pass(file, *decoder));
  if (!pass || !pass->Start(&info)) {
    LogFormat(&g_logFile, "[%s:%d]file(%s),decoder start failed", kModule, __LINE__, job->path);
    return 0;
  }
  WavOutConfig config;
  config.channels = static_cast<uint16_t>(info.outChannels);
  config.bitsPerSample = static_cast<uint16_t>(info.outBitsPerSample);
  config.samplesPerSec = static_cast<uint32_t>(info.outSampleRate);
  config.bufferCount = 16;
  config.bufferSize = info.pcmBytesPerFrame / 1024 * 1024 + 1024;
  std::unique_ptr<WavOut> out(new WavOut);
  if (!StartOutput(job, out.get(), config)) {
    LogFormat(&g_logFile, "[%s:%d]file(%s),wav init failed", kModule, __LINE__, job->path);
    return 0;
  }

  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[4 * static_cast<size_t>(config.bufferSize)]);
  if (block) {
    do {
      // A new pass starts at the first frame; the decoder carries its state over.
      pass->Rewind();
      bool played = false;
      while (!pass->Finished()) {
        const uint32_t bytes = pass->NextBlock(block.get());
        if (bytes == 0) continue;
        if (!out->Write(block.get(), static_cast<int>(bytes))) break;
        played = true;
      }
      // A pass that queued nothing would only spin when repeated.
      if (!played) break;
    } while (job->loop);
  }

  block.reset();
  FinishOutput(job, out.get());
  file.Close();
  out.reset();
  decoder.reset();
  return 1;
}
