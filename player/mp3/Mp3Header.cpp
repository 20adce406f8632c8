#include "Mp3Header.h"

namespace {

// kbit/s by row: MPEG-1 Layer I, II, III; MPEG-2/2.5 Layer I; MPEG-2/2.5 Layers II and III.
const int kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
};

// Hz by version: MPEG-1, MPEG-2, MPEG-2.5.
const int kSampleRates[3][4] = {
    {44100, 48000, 32000, 0},
    {22050, 24000, 16000, 0},
    {11025, 12000, 8000, 0},
};

// Layer II: which bitrate indexes a stereo-type mode [0] or single channel [1] may use.
const bool kLayer2Allowed[16][2] = {
    {true, true},  {false, true}, {false, true}, {false, true}, {true, true},  {false, true},
    {true, true},  {true, true},  {true, true},  {true, true},  {true, true},  {true, false},
    {true, false}, {true, false}, {true, false}, {true, true},
};

int BitrateRow(int versionBits, int layerBits) {
  const int layer = 4 - layerBits;  // 1, 2 or 3
  if (versionBits == 3) return layer - 1;
  return layer == 1 ? 3 : 4;
}

}  // namespace

Mp3HeaderFields SplitHeader(const uint8_t* h) {
  Mp3HeaderFields f;
  f.versionBits = (h[1] >> 3) & 3;
  f.layerBits = (h[1] >> 1) & 3;
  f.protectionBit = h[1] & 1;
  f.bitrateIndex = h[2] >> 4;
  f.sampleRateIndex = (h[2] >> 2) & 3;
  f.padding = (h[2] >> 1) & 1;
  f.privateBit = h[2] & 1;
  f.mode = h[3] >> 6;
  f.modeExtension = (h[3] >> 4) & 3;
  f.copyright = (h[3] >> 3) & 1;
  f.original = (h[3] >> 2) & 1;
  f.emphasis = h[3] & 3;
  return f;
}

bool IsFrameSync(const uint8_t* h) { return h[0] == 0xFF && h[1] >= 0xE0; }

bool IsValidHeader(const uint8_t* h) { return IsPlayableHeader(h) && SplitHeader(h).emphasis != 2; }

bool IsPlayableHeader(const uint8_t* h) {
  const Mp3HeaderFields f = SplitHeader(h);
  if (f.versionBits == 1 || f.layerBits == 0) return false;
  if (f.bitrateIndex == 0 || f.bitrateIndex == 15) return false;
  if (f.sampleRateIndex == 3) return false;
  if (f.layerBits == 2 && !kLayer2Allowed[f.bitrateIndex][f.mode == 3 ? 1 : 0]) return false;
  return true;
}

bool IsFreeFormatHeader(const uint8_t* h) {
  const Mp3HeaderFields f = SplitHeader(h);
  return IsFrameSync(h) && f.versionBits != 1 && f.layerBits == 1 && f.bitrateIndex == 0 && f.sampleRateIndex != 3;
}

namespace {

// The same free-format stream: version, layer, protection, bitrate index 0 and sample rate.
bool SameFreeStream(const uint8_t* a, const uint8_t* b) {
  return b[0] == 0xFF && b[1] == a[1] && (b[2] & 0xFC) == (a[2] & 0xFC);
}

// Largest free-format frame without padding: as large as the largest standard Layer III frame
// (320 kbit/s at 32 kHz), which the decoder's reservoir is sized for.
constexpr int kMaxFreeFormatBytes = 1440;

}  // namespace

int FreeFormatFrameBytes(const uint8_t* frame, uint32_t available) {
  if (available < 4 || !IsFreeFormatHeader(frame)) return 0;
  const Mp3HeaderFields f = SplitHeader(frame);
  const int sideBytes = f.versionBits == 3 ? (f.mode == 3 ? 17 : 32) : (f.mode == 3 ? 9 : 17);
  const int minBytes = 4 + (f.protectionBit ? 0 : 2) + sideBytes;
  for (int d = minBytes + f.padding; d <= kMaxFreeFormatBytes + f.padding; ++d) {
    if (static_cast<uint32_t>(d) + 4 > available) break;
    const uint8_t* second = frame + d;
    if (!SameFreeStream(frame, second)) continue;
    const int bytes = d - f.padding;
    const uint32_t third = static_cast<uint32_t>(d + bytes + ((second[2] >> 1) & 1));
    if (third == available || (third + 4 <= available && SameFreeStream(frame, frame + third))) return bytes;
  }
  return 0;
}

int BitrateKbps(int versionBits, int layerBits, int bitrateIndex) {
  if (layerBits == 0) return 0;
  return kBitrates[BitrateRow(versionBits, layerBits)][bitrateIndex & 15];
}

int SampleRateHz(int versionBits, int sampleRateIndex) {
  const int row = versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2;
  return kSampleRates[row][sampleRateIndex & 3];
}

int FrameBitrate(const uint8_t* h) {
  const Mp3HeaderFields f = SplitHeader(h);
  return BitrateKbps(f.versionBits, f.layerBits, f.bitrateIndex) * 1000;
}

int FrameSampleRate(const uint8_t* h) {
  const Mp3HeaderFields f = SplitHeader(h);
  return SampleRateHz(f.versionBits, f.sampleRateIndex);
}

int FrameLength(const uint8_t* h) {
  const Mp3HeaderFields f = SplitHeader(h);
  const int rate = SampleRateHz(f.versionBits, f.sampleRateIndex);
  if (rate == 0) return 0;
  const int64_t bitrate = static_cast<int64_t>(BitrateKbps(f.versionBits, f.layerBits, f.bitrateIndex)) * 1000;
  if (bitrate <= 0) return 0;
  if (f.layerBits == 3) return static_cast<int>(bitrate * 48 / rate) + (f.padding << 2);
  const int k = (f.layerBits == 1 && f.versionBits != 3) ? 72 : 144;
  return static_cast<int>(bitrate * k / rate) + f.padding;
}
