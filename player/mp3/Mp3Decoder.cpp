// Decoder object: start, per-frame entry, side information, reservoir, granule order.
#include "Mp3Decoder.h"

#include <cstring>
#include <mutex>

#include "Mp3Header.h"
#include "Mp3Stages.h"
#include "log_file.h"

static const char kModule[] = "player/mp3/Mp3Decoder";

namespace {

// Scale-factor band boundaries, ISO/IEC 11172-3 and 13818-3 (MPEG-2.5: the 16 kHz rows
// for 11.025 and 12 kHz, its own rows for 8 kHz). Index: version row * 3 + sample-rate index.
const int16_t kLongBounds[9][23] = {
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 12, 24, 36, 48, 60, 72, 88, 108, 132, 160, 192, 232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
};
const int16_t kShortBounds[9][14] = {
    {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192},
    {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192},
    {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192},
    {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192},
};

// MSB-first reader over a copy of the side information padded with zeros (fields of at most
// 12 bits, so four bytes always hold one).
struct SideReader {
  uint8_t bytes[32 + 4];
  int bit;
  int Get(int n) {
    const uint8_t* q = bytes + (bit >> 3);
    const uint32_t word = (static_cast<uint32_t>(q[0]) << 24) | (static_cast<uint32_t>(q[1]) << 16) |
                          (static_cast<uint32_t>(q[2]) << 8) | q[3];
    const int v = static_cast<int>((word << (bit & 7)) >> (32 - n));
    bit += n;
    return v;
  }
};

int SideInfoBytes(int version, int nch) {
  return version == kMpeg1 ? (nch == 1 ? 17 : 32) : (nch == 1 ? 9 : 17);
}

}  // namespace

Mp3Decoder::Mp3Decoder() { BuildTables(); }

void Mp3Decoder::BuildTables() {
  static std::once_flag once;
  std::call_once(once, [] {
    Mp3InitHuffmanTables();
    Mp3InitRequantizeTables();
    Mp3InitStereoTables();
    Mp3InitTransformTables();
    Mp3InitSynthesisTables();
  });
}

bool Mp3Decoder::Start(const uint8_t* firstFrame, uint32_t available, Mp3StreamInfo* info) {
  error_ = kMp3Ok;
  if (reinterpret_cast<uintptr_t>(this) % alignof(Mp3Decoder) != 0) {
    LogFormat(&g_logFile, "[%s:%d]decoder at %p is not %u-byte aligned", kModule, __LINE__, static_cast<void*>(this),
              static_cast<unsigned>(alignof(Mp3Decoder)));
    error_ = kMp3Misaligned;
    return false;
  }
  const int rc = ReadStreamInfo(firstFrame, available, info);
  if (rc != kMp3Ok) {
    if (rc > 0) error_ = rc;
    return false;
  }
  version_ = info->version;
  sampleRateIndex_ = info->sampleRateIndex;
  sampleRate_ = info->outSampleRate;
  pcmBytesPerFrame_ = info->pcmBytesPerFrame;
  outChannels_ = info->outChannels;
  std::memset(ring_, 0, sizeof(ring_));
  ringPos_[0] = ringPos_[1] = 0;
  freeFormatBytes_ = 0;
  StartLayer3();
  return true;
}

void Mp3Decoder::StartLayer3() {
  readPos_ = 0;
  fillPos_ = 0;
  granuleToggle_ = 0;
  const bool mpeg1 = version_ == kMpeg1;
  const int row = (mpeg1 ? 0 : version_ == kMpeg2 ? 3 : 6) + sampleRateIndex_;
  longBounds_ = kLongBounds[row];
  shortBounds_ = kShortBounds[row];
  mixedLongBands_ = mpeg1 ? 8 : 6;

  int subbandLimit = (24000 * 64 + sampleRate_ / 2) / sampleRate_;
  // Every one of the 32 subbands and every scale-factor band is decoded: the top subband and
  // the last band (above 10 kHz at 22.05 kHz) carry coded data in real streams.
  if (subbandLimit > 32) subbandLimit = 32;
  longLimit_ = longBounds_[22];
  shortLimit_ = 3 * shortBounds_[13];
  bandLimit_ = longLimit_ + 8;
  if (bandLimit_ > 18 * subbandLimit) bandLimit_ = 18 * subbandLimit;
  if (longLimit_ > bandLimit_) longLimit_ = bandLimit_;
  if (shortLimit_ > bandLimit_) shortLimit_ = bandLimit_;
  subbandCount_ = (bandLimit_ + 17) / 18;

  std::memset(ix_, 0, sizeof(ix_));
  std::memset(spectrum_, 0, sizeof(spectrum_));
  nonZero_[0] = nonZero_[1] = 0;
  overlapCount_[0] = overlapCount_[1] = 0;
}

bool Mp3Decoder::DecodeFrame(Mp3FrameIO* io) {
  io->inputUsed = 0;
  io->outputBytes = 0;
  if (io->inputBytes < 5) {
    error_ = kMp3TooFewBytes;
    return false;
  }
  const uint8_t* p = io->input;
  if (p[0] != 0xFF || (p[1] < 0xF0 && (p[1] & 0xF0) != 0xE0)) {
    error_ = kMp3NoSync;
    return false;
  }
  const Mp3HeaderFields f = SplitHeader(p);
  if (f.sampleRateIndex == 3 || (f.bitrateIndex == 0 && f.layerBits != 1) || f.bitrateIndex == 15 ||
      f.layerBits == 0 || f.versionBits == 1) {
    error_ = kMp3BadHeader;
    return false;
  }
  // The size follows the frame's bitrate but the stream's sample rate.
  const int layer = 4 - f.layerBits;
  const int kbps = BitrateKbps(f.versionBits, f.layerBits, f.bitrateIndex);
  const int frameVersion = f.versionBits == 3 ? kMpeg1 : f.versionBits == 2 ? kMpeg2 : kMpeg25;
  int size;
  if (f.bitrateIndex == 0) {
    // Free format: the length comes from the distance to the next sync words, once per stream.
    if (freeFormatBytes_ == 0) freeFormatBytes_ = FreeFormatFrameBytes(p, io->inputBytes);
    if (freeFormatBytes_ == 0) {
      error_ = kMp3BadHeader;
      return false;
    }
    size = freeFormatBytes_ + f.padding;
  } else if (layer == 1) {
    size = (12000 * kbps / sampleRate_ + f.padding) * 4;
  } else if (layer == 2 || frameVersion == kMpeg1) {
    size = 144000 * kbps / sampleRate_ + f.padding;
  } else {
    size = (144000 * kbps / sampleRate_) / 2 + f.padding;
  }
  if (io->inputBytes < static_cast<uint32_t>(size)) {
    error_ = kMp3TooFewBytes;
    return false;
  }
  frameSize_ = size;
  io->inputUsed = static_cast<uint32_t>(size);
  io->outputBytes = static_cast<uint32_t>(pcmBytesPerFrame_);
  int16_t* out = reinterpret_cast<int16_t*>(io->output);

  const int nch = f.mode == 3 ? 1 : 2;
  const int crcBytes = f.protectionBit ? 0 : 2;
  const int sideBytes = SideInfoBytes(version_, nch);
  // A frame of another layer or version family cannot be decoded with this stream's layout:
  // it keeps time as silence.
  const bool sameFamily = (frameVersion == kMpeg1) == (version_ == kMpeg1);
  if (layer != 3 || !sameFamily || size < 4 + crcBytes + sideBytes) {
    std::memset(out, 0, pcmBytesPerFrame_);
    return true;
  }

  frameChannels_ = nch;
  msStereo_ = f.mode == 1 && (f.modeExtension & 2);
  intensity_ = f.mode == 1 && (f.modeExtension & 1);
  ReadSideInfo(p + 4 + crcBytes, nch);

  // Reservoir: keep only what a later frame may still refer to.
  int start = fillPos_ - mainDataBegin_;
  if (fillPos_ > 6692) {
    if (mainDataBegin_ <= fillPos_) {
      std::memmove(mainData_, mainData_ + fillPos_ - mainDataBegin_, mainDataBegin_);
      start = 0;
      fillPos_ = mainDataBegin_;
    } else {
      fillPos_ = 0;
      start = -1;
    }
  }
  const int mainBytes = size - 4 - crcBytes - sideBytes;
  std::memcpy(mainData_ + fillPos_, p + 4 + crcBytes + sideBytes, mainBytes);
  fillPos_ += mainBytes;
  readPos_ = start;
  mainBit_ = start * 8;

  const int samplesPerGranule = 576 * outChannels_;
  if (start < 0) {
    // The stream refers to data from before its first frame.
    std::memset(out, 0, pcmBytesPerFrame_);
    return true;
  }
  if (version_ == kMpeg1) {
    DecodeGranule(0, nch, 0, out);
    DecodeGranule(1, nch, 1, out + samplesPerGranule);
  } else {
    DecodeGranule(0, nch, granuleToggle_, out);
    granuleToggle_ ^= 1;
  }
  return true;
}

int Mp3Decoder::ReadSideInfo(const uint8_t* p, int nch) {
  const bool mpeg1 = version_ == kMpeg1;
  SideReader r{};
  std::memcpy(r.bytes, p, SideInfoBytes(version_, nch));
  if (mpeg1) {
    mainDataBegin_ = r.Get(9);
    r.Get(nch == 1 ? 5 : 3);
    for (int ch = 0; ch < nch; ++ch) scfsi_[ch] = r.Get(4);
  } else {
    mainDataBegin_ = r.Get(8);
    r.Get(nch == 1 ? 1 : 2);
    scfsi_[0] = scfsi_[1] = 0;
  }
  const int granules = mpeg1 ? 2 : 1;
  for (int gr = 0; gr < granules; ++gr) {
    for (int ch = 0; ch < nch; ++ch) {
      Mp3GranuleInfo& g = gi_[gr][ch];
      g.part23Length = r.Get(12);
      g.bigValues = r.Get(9);
      g.globalGain = r.Get(8);
      if (msStereo_) g.globalGain -= 2;  // folds the 1/sqrt(2) of the mid/side matrix in
      g.scalefacCompress = r.Get(mpeg1 ? 4 : 9);
      g.windowSwitching = r.Get(1);
      if (g.windowSwitching) {
        g.blockType = r.Get(2);
        g.mixedBlock = r.Get(1);
        g.tableSelect[0] = r.Get(5);
        g.tableSelect[1] = r.Get(5);
        g.tableSelect[2] = 0;
        for (int w = 0; w < 3; ++w) g.subblockGain[w] = r.Get(3);
        if (!mpeg1 && g.blockType == 2) {
          g.region0Count = 5;
          g.region1Count = 15;
        } else {
          g.region0Count = 7;
          g.region1Count = 13;
        }
      } else {
        g.blockType = 0;
        g.mixedBlock = 0;
        for (int i = 0; i < 3; ++i) g.tableSelect[i] = r.Get(5);
        g.subblockGain[0] = g.subblockGain[1] = g.subblockGain[2] = 0;
        g.region0Count = r.Get(4);
        g.region1Count = r.Get(3);
      }
      g.preflag = mpeg1 ? r.Get(1) : 0;
      g.scalefacScale = r.Get(1);
      g.count1Table = r.Get(1);
    }
  }
  return r.bit;
}

void Mp3Decoder::DecodeGranule(int gr, int nch, int slot, int16_t* out) {
  int bit = mainBit_;
  slot_ = slot;
  for (int ch = 0; ch < nch; ++ch) {
    const Mp3GranuleInfo& g = gi_[gr][ch];
    SeekBits(bit, (bit + g.part23Length + 39) / 8);
    if (version_ == kMpeg1) {
      ReadScaleFactorsMpeg1(gr, ch);
    } else {
      ReadScaleFactorsMpeg2(gr, ch);
    }
    DecodeHuffman(gr, ch, bit);
    bit += g.part23Length;
    Requantize(gr, ch);
  }
  mainBit_ = bit;  // the next granule's data follows this one's
  if (nch == 2 && msStereo_) MidSide(gr);
  if (nch == 2 && intensity_) IntensityStereo(gr);
  if (nch == 2 && (msStereo_ || intensity_)) {
    const int n = nonZero_[0] > nonZero_[1] ? nonZero_[0] : nonZero_[1];
    nonZero_[0] = nonZero_[1] = n;
  }
  const int channels = outChannels_ < nch ? outChannels_ : nch;
  for (int ch = 0; ch < channels; ++ch) {
    Antialias(gr, ch);
    Transform(gr, ch, slot);
    Synthesize(ch, out + ch, outChannels_);
  }
  if (outChannels_ == 2 && nch == 1) {
    for (int i = 0; i < 576; ++i) out[2 * i + 1] = out[2 * i];
  }
}
