#include "WavFilePlayer.h"

#include <memory>

#include "WavFile.h"
#include "WavOut.h"
#include "log_file.h"

static const char kModule[] = "player/wav/WavFilePlayer";

int WavFilePlayer::PlayFile(PlayJob* job) {
  CWavFile wav;
  if (!wav.Open(job->path)) {
    LogFormat(&g_logFile, "[%s:%d]file(%s),open failed", kModule, __LINE__, job->path);
    return 0;
  }
  WavOutConfig config;
  config.channels = wav.Channels();
  config.samplesPerSec = wav.SamplesPerSec();
  config.bitsPerSample = wav.BitsPerSample();
  std::unique_ptr<WavOut> out(new WavOut);
  if (!StartOutput(job, out.get(), config)) {
    LogFormat(&g_logFile, "[%s:%d]file(%s),waveout init failed", kModule, __LINE__, job->path);
    return 0;
  }

  do {
    bool anyData = false;
    for (const uint8_t* chunk = wav.DataChunk(); chunk; chunk = wav.NextDataChunk(chunk)) {
      const int size = static_cast<int>(CWavFile::ChunkSize(chunk));
      anyData = anyData || size > 0;
      if (!out->Write(CWavFile::ChunkBody(chunk), size)) break;
    }
    // A file whose data chunks are all empty has nothing to repeat: looping it would only spin.
    if (!anyData) break;
  } while (job->loop);

  FinishOutput(job, out.get());
  wav.Close();
  return 1;
}
