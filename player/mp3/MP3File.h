// The frames of a mapped MP3 file without copying: skips a leading ID3v2 tag,
// notes a trailing ID3v1 tag, finds the first real frame and walks frame to frame.
#pragma once

#include <cstdint>

#include "FileMapObj.h"

class CMP3File : public FileMapObj {
 public:
  CMP3File() = default;
  ~CMP3File() override { Close(); }

  bool Open(const char* path);
  void Close();

  // The header of the frame after frame, or null at the end of the frames.
  const uint8_t* NextFrame(const uint8_t* frame) const;

  const uint8_t* FirstFrame() const { return firstFrame_; }
  const uint8_t* Id3v1Tag() const { return id3v1_; }
  const uint8_t* Id3v2Tag() const { return id3v2_; }
  const char* Path() const { return path_; }
  // Bytes from p to the end of the view (0 when p lies outside it).
  uint32_t BytesFrom(const uint8_t* p) const;

  // Bytes of a free-format frame without padding (0: the stream has a bitrate index).
  int FreeFormatBytes() const { return freeFormatBytes_; }
  // Length of the frame at frame, free format included; 0 when it has none.
  int FrameBytes(const uint8_t* frame) const;

  // Length in bytes of the ID3v2 tag at p (10 header bytes, body, footer if flagged).
  static uint32_t Id3v2Length(const uint8_t* p);

 private:
  bool InitFileInfo();
  bool FindFirstFrameHeader();
  // Offset of the next sync with a valid header at or after offset, or -1.
  int64_t ScanForHeader(uint32_t offset) const;
  // A frame may start at offset: strict tests the header as a sync search does; otherwise it
  // is where the previous frame ends, and only fields that decoding uses must be valid.
  bool HeaderAt(uint32_t offset, bool strict = true) const;

  char path_[260] = {};
  const uint8_t* id3v1_ = nullptr;
  const uint8_t* id3v2_ = nullptr;
  const uint8_t* firstFrame_ = nullptr;
  int freeFormatBytes_ = 0;
};
