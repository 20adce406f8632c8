// MPEG audio Layer III decoder (MPEG-1, MPEG-2 and MPEG-2.5) to interleaved 16-bit PCM.
// Persistent state (reservoir, overlap, synthesis rings) plus per-granule scratch; no
// allocation and no transcendental call per frame (cube roots of large values come from a table).
// One stage per function; the stages live in the Mp3*.cpp files beside this one.
#pragma once

#include <cstdint>

#include "AlignedNew.h"
#include "Mp3Header.h"
#include "Mp3StreamInfo.h"

struct Mp3FrameIO {
  const uint8_t* input;  // frame header
  uint32_t inputBytes;   // bytes available from input
  uint8_t* output;       // room for PcmBytesPerFrame() bytes
  uint32_t inputUsed;    // on return
  uint32_t outputBytes;  // on return
};

// Side information of one granule and channel.
struct Mp3GranuleInfo {
  int part23Length;
  int bigValues;
  int globalGain;
  int scalefacCompress;
  int windowSwitching;
  int blockType;
  int mixedBlock;
  int tableSelect[3];
  int subblockGain[3];
  int region0Count;
  int region1Count;
  int preflag;
  int scalefacScale;
  int count1Table;
};

// Where the non-zero values of a requantised granule end (per channel).
struct Mp3BandSummary {
  int longBands;     // long bands in the layout (22, 8 or 6 for mixed, 0)
  int lastLong;      // last long band holding a non-zero value, -1 if none
  int blockType;
  int mixedFlag;     // window switching with mixed_block_flag set
  int lastShort[3];  // per window, last short band with a non-zero value, -1 if none
  int maxShort;
};

// The vector paths use aligned loads and stores on members: on the heap the decoder comes from
// an aligned block (malloc alone gives 8 bytes in the 32-bit Windows build), and Start refuses
// an object that is not at alignof(Mp3Decoder) rather than fault later.
class Mp3Decoder {
 public:
  Mp3Decoder();
  DECLARE_ALIGNED_NEW(Mp3Decoder)

  // Builds the shared tables; cheap after the first call, safe from any thread.
  static void BuildTables();

  bool Start(const uint8_t* firstFrame, uint32_t available, Mp3StreamInfo* info);
  bool DecodeFrame(Mp3FrameIO* io);

  int Error() const { return error_; }
  int SampleRate() const { return sampleRate_; }
  int PcmBytesPerFrame() const { return pcmBytesPerFrame_; }
  int Channels() const { return outChannels_; }
  int FrameSize() const { return frameSize_; }

  // Which code the synthesis and transform use: the widest the processor offers (AVX2 with FMA
  // where present, else SSE2), SSE2, or the portable scalar twin. The tests run every one.
  enum class Simd { kBest, kSse2, kScalar };
  void SetSimd(Simd simd) { simd_ = simd; }

 private:
  friend class Mp3DecoderTest;

  // Bit reader over the main-data buffer.
  struct BitReader {
    uint64_t acc;    // left-aligned
    int bits;        // valid bits in acc
    int nextByte;    // next byte of the buffer to load
    int limitBytes;  // reading past this many bytes overruns
  };

  void StartLayer3();
  int ReadSideInfo(const uint8_t* p, int nch);
  void DecodeGranule(int gr, int nch, int slot, int16_t* out);
  void ReadScaleFactorsMpeg1(int gr, int ch);
  void ReadScaleFactorsMpeg2(int gr, int ch);
  int DecodeHuffman(int gr, int ch, int startBit);
  void Requantize(int gr, int ch);
  void MidSide(int gr);
  void IntensityStereo(int gr);
  void Antialias(int gr, int ch);
  void Transform(int gr, int ch, int slot);
  void Synthesize(int ch, int16_t* out, int stride);

  // Bit reader: most significant bit first, a 64-bit accumulator topped up four bytes at a time
  // once it holds 32 bits or fewer; bytes past the buffer read as zero. GetBits tops up by itself;
  // the Huffman loop tops up once per pair and then peeks and skips without checks.
  void Refill() {
    while (br_.bits <= 32) {
      uint32_t word = 0;
      if (br_.nextByte + 4 <= static_cast<int>(sizeof(mainData_))) {
        const uint8_t* q = mainData_ + br_.nextByte;
        word = (static_cast<uint32_t>(q[0]) << 24) | (static_cast<uint32_t>(q[1]) << 16) |
               (static_cast<uint32_t>(q[2]) << 8) | q[3];
      } else {
        for (int i = 0; i < 4; ++i) {
          const int at = br_.nextByte + i;
          word = (word << 8) | (at < static_cast<int>(sizeof(mainData_)) ? mainData_[at] : 0u);
        }
      }
      br_.acc |= static_cast<uint64_t>(word) << (32 - br_.bits);
      br_.nextByte += 4;
      br_.bits += 32;
    }
  }
  void SeekBits(int bit, int limitBytes) {
    br_.acc = 0;
    br_.bits = 0;
    br_.nextByte = bit >> 3;
    br_.limitBytes = limitBytes;
    Refill();
    SkipBits(bit & 7);
  }
  uint32_t PeekBits(int n) const { return n ? static_cast<uint32_t>(br_.acc >> (64 - n)) : 0; }
  void SkipBits(int n) {
    br_.acc <<= n;
    br_.bits -= n;
  }
  uint32_t GetBits(int n) {
    Refill();
    const uint32_t v = PeekBits(n);
    SkipBits(n);
    return v;
  }
  int BitPosition() const { return br_.nextByte * 8 - br_.bits; }
  bool Overrun() const { return BitPosition() > br_.limitBytes * 8; }

  // Fixed by the first frame.
  int error_ = 0;
  int version_ = kMpeg1;
  int sampleRateIndex_ = 0;
  int sampleRate_ = 0;
  int pcmBytesPerFrame_ = 0;
  int outChannels_ = 0;
  int frameSize_ = 0;
  int freeFormatBytes_ = 0;  // free format: frame bytes without padding, found at the first frame
  Simd simd_ = Simd::kBest;

  // Band limits.
  int longLimit_ = 0;
  int shortLimit_ = 0;
  int bandLimit_ = 0;
  int subbandCount_ = 0;
  int mixedLongBands_ = 8;
  int granuleToggle_ = 0;
  const int16_t* longBounds_ = nullptr;   // 23 entries
  const int16_t* shortBounds_ = nullptr;  // 14 entries

  // Current frame.
  int mainDataBegin_ = 0;
  int scfsi_[2] = {};
  bool msStereo_ = false;
  bool intensity_ = false;
  int frameChannels_ = 0;
  Mp3GranuleInfo gi_[2][2] = {};

  // Main-data reservoir.
  uint8_t mainData_[8192] = {};
  int readPos_ = 0;
  int fillPos_ = 0;
  int mainBit_ = 0;  // where the next granule and channel begins, in bits
  BitReader br_ = {};

  // Scale factors per granule and channel; the intensity field widths of the right channel.
  uint8_t scalefacL_[2][2][22] = {};
  uint8_t scalefacS_[2][2][13][3] = {};
  uint8_t isWidthL_[22] = {};
  uint8_t isWidthS_[13] = {};
  int isScale_ = 0;

  // Spectra: integers from the Huffman stage (scratch), floats after requantisation in the
  // granule's slot; after the transform the slot holds the overlap for the next granule.
  int32_t ix_[2][576] = {};
  float spectrum_[2][2][576] = {};
  int slot_ = 0;  // granule slot being decoded; the other one holds the previous overlap
  int nonZero_[2] = {};
  int overlapCount_[2] = {};
  Mp3BandSummary summary_[2] = {};

  // Polyphase synthesis: per channel a ring of 16 slots of 32 values.
  // Each slot is written twice (at pos and pos + 512) so that the window reads straight runs.
  alignas(16) float ring_[2][1024] = {};
  int ringPos_[2] = {};
  // Subband samples of the granule: [subband][time slot], slots padded to 20 so that four
  // consecutive slots load as one vector.
  alignas(16) float timeSamples_[32][20] = {};
};
