#include "MP3File.h"

#include <cstring>
#include <exception>

#include "Mp3Header.h"
#include "log_file.h"

bool CMP3File::Open(const char* path) {
  Close();
  try {
    if (!FileMapObj::Open(path)) return false;
    std::strncpy(path_, path, sizeof(path_) - 1);
    path_[sizeof(path_) - 1] = '\0';
    if (!InitFileInfo()) {
      Close();
      return false;
    }
    return true;
  } catch (...) {
    LogFormat(&g_logFile, "[CMP3File::Open]file(%s),exception occurs", path);
    Close();
    return false;
  }
}

void CMP3File::Close() {
  path_[0] = '\0';
  id3v1_ = nullptr;
  id3v2_ = nullptr;
  firstFrame_ = nullptr;
  freeFormatBytes_ = 0;
  FileMapObj::Close();
}

uint32_t CMP3File::BytesFrom(const uint8_t* p) const {
  if (!InView(p, 1)) return 0;
  return size_ - static_cast<uint32_t>(p - view_);
}

uint32_t CMP3File::Id3v2Length(const uint8_t* p) {
  const uint32_t body = (static_cast<uint32_t>(p[6] & 0x7F) << 21) | (static_cast<uint32_t>(p[7] & 0x7F) << 14) |
                        (static_cast<uint32_t>(p[8] & 0x7F) << 7) | (p[9] & 0x7F);
  return 10 + body + ((p[5] & 0x10) ? 10 : 0);
}

bool CMP3File::InitFileInfo() {
  if (size_ >= 3 && std::memcmp(view_, "ID3", 3) == 0) {
    if (size_ < 10 || (view_[3] != 3 && view_[3] != 4)) {
      LogFormat(&g_logFile, "[CMP3File::InitFileInfo]file(%s),find invalid TagID3V2 header!", path_);
      return false;
    }
    id3v2_ = view_;
  }
  if (size_ > 128 && std::memcmp(view_ + size_ - 128, "TAG", 3) == 0) id3v1_ = view_ + size_ - 128;
  if (!FindFirstFrameHeader()) {
    LogFormat(&g_logFile, "[CMP3File::InitFileInfo]file(%s),not valid frame header!", path_);
    return false;
  }
  return true;
}

bool CMP3File::HeaderAt(uint32_t offset, bool strict) const {
  if (offset > size_ || size_ - offset < 4) return false;
  const uint8_t* p = view_ + offset;
  if (!IsFrameSync(p) || (strict && SplitHeader(p).emphasis == 2)) return false;
  if (IsFreeFormatHeader(p)) return freeFormatBytes_ > 0 || FreeFormatFrameBytes(p, size_ - offset) > 0;
  return IsPlayableHeader(p);
}

int CMP3File::FrameBytes(const uint8_t* frame) const {
  if (!IsFreeFormatHeader(frame)) return FrameLength(frame);
  return freeFormatBytes_ > 0 ? freeFormatBytes_ + ((frame[2] >> 1) & 1) : 0;
}

int64_t CMP3File::ScanForHeader(uint32_t offset) const {
  for (uint64_t q = offset; q + 4 <= size_; ++q) {
    if (HeaderAt(static_cast<uint32_t>(q))) return static_cast<int64_t>(q);
  }
  return -1;
}

bool CMP3File::FindFirstFrameHeader() {
  // Offsets, not pointers: a tag length may point far past the view.
  uint64_t pos = id3v2_ ? Id3v2Length(id3v2_) : 0;
  if (pos + 4 > size_) {
    LogFormat(&g_logFile, "[CMP3File::FindFirstFrameHeader]file(%s),too small", path_);
    return false;
  }
  for (;;) {
    if (pos + 4 <= size_ && HeaderAt(static_cast<uint32_t>(pos))) {
      if (IsFreeFormatHeader(view_ + pos)) {
        // Free format: its length is the distance to the stream's next sync words.
        freeFormatBytes_ = FreeFormatFrameBytes(view_ + pos, static_cast<uint32_t>(size_ - pos));
        firstFrame_ = view_ + pos;
        return true;
      }
      // A candidate counts only when a second valid header follows one frame later.
      const uint64_t next = pos + static_cast<uint64_t>(FrameLength(view_ + pos));
      if (next <= UINT32_MAX && HeaderAt(static_cast<uint32_t>(next))) {
        firstFrame_ = view_ + pos;
        return true;
      }
      ++pos;
      continue;
    }
    const int64_t found = pos + 4 <= size_ ? ScanForHeader(static_cast<uint32_t>(pos)) : -1;
    if (found < 0) {
      LogFormat(&g_logFile, "[CMP3File::FindFirstFrameHeader]file(%s),not valid frame header!", path_);
      return false;
    }
    pos = static_cast<uint64_t>(found);
  }
}

const uint8_t* CMP3File::NextFrame(const uint8_t* frame) const {
  if (!InView(frame, 4)) return nullptr;
  const int len = FrameBytes(frame);
  if (len <= 0) return nullptr;
  const uint64_t p = static_cast<uint64_t>(frame - view_) + static_cast<uint64_t>(len);
  if (p + 4 > size_) return nullptr;
  // Where a frame ends the next one plays even with the reserved emphasis value.
  if (HeaderAt(static_cast<uint32_t>(p), false)) return view_ + p;
  if (id3v1_ && view_ + p == id3v1_) return nullptr;
  // Garbage between frames: resynchronise, starting one byte early.
  const int64_t found = ScanForHeader(static_cast<uint32_t>(p - 1));
  return found < 0 ? nullptr : view_ + found;
}
