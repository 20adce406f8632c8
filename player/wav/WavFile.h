// A RIFF WAVE file mapped whole: checks that it holds PCM and hands out the format
// chunk and the "data" chunks in place. Chunks are walked as written: 8-byte header
// (identifier, little-endian body size), body, and no pad byte after an odd body.
#pragma once

#include <cstdint>

#include "FileMapObj.h"

class CWavFile : public FileMapObj {
 public:
  static constexpr uint32_t kRiff = 0x46464952;  // "RIFF"
  static constexpr uint32_t kWave = 0x45564157;  // "WAVE"
  static constexpr uint32_t kFmt = 0x20746D66;   // "fmt "
  static constexpr uint32_t kData = 0x61746164;  // "data"

  CWavFile() = default;
  ~CWavFile() override { Close(); }

  // Maps path and checks it; every refusal is logged.
  bool Open(const char* path);
  void Close();
  bool InitFileInfo();

  // The chunk after chunk (the RIFF header's successor is at offset 12), or null when
  // its header or its whole body would lie outside the file.
  const uint8_t* NextChunk(const uint8_t* chunk) const;
  // The first chunk after start whose identifier is id, or null.
  const uint8_t* FindChunk(const uint8_t* start, uint32_t id) const;
  const uint8_t* NextDataChunk(const uint8_t* chunk) const { return FindChunk(chunk, kData); }

  const uint8_t* FormatChunk() const { return format_; }
  const uint8_t* DataChunk() const { return data_; }
  const char* Path() const { return path_; }

  // Format chunk fields (valid after a successful Open).
  uint16_t AudioFormat() const;
  uint16_t Channels() const;
  uint32_t SamplesPerSec() const;
  uint16_t BitsPerSample() const;

  static uint32_t ChunkId(const uint8_t* chunk);
  static uint32_t ChunkSize(const uint8_t* chunk);
  static const uint8_t* ChunkBody(const uint8_t* chunk) { return chunk + 8; }

 private:
  char path_[260] = {};
  const uint8_t* riff_ = nullptr;
  const uint8_t* format_ = nullptr;
  const uint8_t* data_ = nullptr;
};
