#include "Mp3StreamInfo.h"

#include <cstring>

#include "Mp3Header.h"

namespace {

uint32_t ReadBigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

int ReadStreamInfo(const uint8_t* frame, uint32_t available, Mp3StreamInfo* info) {
  if (available < 156) return kMp3TooFewBytes;
  if (frame[0] != 0xFF || (frame[1] < 0xF0 && (frame[1] & 0xF0) != 0xE0)) return kMp3NoSync;
  const Mp3HeaderFields f = SplitHeader(frame);
  // Bitrate index 0 is free format, which this decoder plays for Layer III.
  if (f.sampleRateIndex == 3 || (f.bitrateIndex == 0 && f.layerBits != 1) || f.bitrateIndex == 15 ||
      f.layerBits == 0 || f.versionBits == 1) {
    return kMp3BadHeader;
  }
  std::memset(info, 0, sizeof(*info));
  info->version = f.versionBits == 3 ? kMpeg1 : f.versionBits == 2 ? kMpeg2 : kMpeg25;
  info->layer = 4 - f.layerBits;
  info->crcPresent = f.protectionBit == 0;
  info->bitrateIndex = f.bitrateIndex;
  info->sampleRateIndex = f.sampleRateIndex;
  info->padding = f.padding;
  info->privateBit = f.privateBit;
  info->mode = f.mode;
  info->modeExtension = f.modeExtension;
  info->copyright = f.copyright;
  info->original = f.original;
  info->emphasis = f.emphasis;
  if (info->layer != 3) return -1;

  const bool mono = f.mode == 3;
  const int sideInfo = info->version == kMpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const uint8_t* vbr = frame + 4 + (info->crcPresent ? 2 : 0) + sideInfo;
  if (std::memcmp(vbr, "Xing", 4) == 0) {
    // Only a header that announces its frame or byte count is believable.
    if ((ReadBigEndian32(vbr + 4) & 3) == 0) return kMp3BadHeader;
  }
  // A "VBRI" header, or none, changes nothing: no length is computed.

  info->outChannels = mono ? 1 : 2;
  info->outBitsPerSample = 16;
  info->outSampleRate = SampleRateHz(f.versionBits, f.sampleRateIndex);
  info->pcmBytesPerFrame = (info->version == kMpeg1 ? 1152 : 576) * info->outChannels * 2;
  return kMp3Ok;
}
