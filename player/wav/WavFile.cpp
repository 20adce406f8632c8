#include "WavFile.h"

#include <cstdio>
#include <cstring>

#include "log_file.h"

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Format chunk body fields read: audio format, channels, rate and bits per sample (offset 14).
constexpr size_t kFormatFieldsSize = 16;

}  // namespace

uint32_t CWavFile::ChunkId(const uint8_t* chunk) { return Le32(chunk); }
uint32_t CWavFile::ChunkSize(const uint8_t* chunk) { return Le32(chunk + 4); }

bool CWavFile::Open(const char* path) {
  try {
    Close();
    if (!FileMapObj::Open(path)) return false;
    std::snprintf(path_, sizeof path_, "%s", path);
    if (InitFileInfo()) return true;
  } catch (...) {
    LogFormat(&g_logFile, "[CWavFile::Open]file(%s),exception occurs", path);
  }
  Close();
  return false;
}

void CWavFile::Close() {
  path_[0] = '\0';
  riff_ = format_ = data_ = nullptr;
  FileMapObj::Close();
}

const uint8_t* CWavFile::NextChunk(const uint8_t* chunk) const {
  if (!chunk || !InView(chunk, 8)) return nullptr;
  const uint64_t step = ChunkId(chunk) == kRiff ? 12 : 8 + static_cast<uint64_t>(ChunkSize(chunk));
  const uint64_t offset = static_cast<uint64_t>(chunk - view_) + step;
  if (offset + 8 > size_) return nullptr;
  const uint8_t* next = view_ + offset;
  if (offset + 8 + ChunkSize(next) > size_) return nullptr;
  return next;
}

const uint8_t* CWavFile::FindChunk(const uint8_t* start, uint32_t id) const {
  for (const uint8_t* c = NextChunk(start); c; c = NextChunk(c)) {
    if (ChunkId(c) == id) return c;
  }
  return nullptr;
}

bool CWavFile::InitFileInfo() {
  if (!view_ || size_ <= 11) {
    LogFormat(&g_logFile, "[CWavFile::InitFileInfo]file(%s),size too small", path_);
    return false;
  }
  if (ChunkId(view_) != kRiff) {
    LogFormat(&g_logFile, "[CWavFile::InitFileInfo]file(%s),RiffHeader id=0x%08X", path_, ChunkId(view_));
    return false;
  }
  if (Le32(view_ + 8) != kWave) {
    LogFormat(&g_logFile, "[CWavFile::InitFileInfo]file(%s),RiffHeader format=0x%08X", path_, Le32(view_ + 8));
    return false;
  }
  riff_ = view_;
  const uint8_t* format = FindChunk(riff_, kFmt);
  // A format chunk too short for the fields read counts as none when they would lie past the file.
  if (!format || !InView(ChunkBody(format), kFormatFieldsSize)) {
    LogFormat(&g_logFile, "[CWavFile::InitFileInfo]file(%s),no fmt info", path_);
    return false;
  }
  format_ = format;
  if (AudioFormat() != 1) {
    LogFormat(&g_logFile, "[CWavFile::InitFileInfo]file(%s),AudioFormat=%d", path_, AudioFormat());
    return false;
  }
  data_ = FindChunk(riff_, kData);
  if (!data_) {
    LogFormat(&g_logFile, "[CWavFile::InitFileInfo]file(%s),no data info", path_);
    return false;
  }
  return true;
}

uint16_t CWavFile::AudioFormat() const { return Le16(ChunkBody(format_)); }
uint16_t CWavFile::Channels() const { return Le16(ChunkBody(format_) + 2); }
uint32_t CWavFile::SamplesPerSec() const { return Le32(ChunkBody(format_) + 4); }
uint16_t CWavFile::BitsPerSample() const { return Le16(ChunkBody(format_) + 14); }
