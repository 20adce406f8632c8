// What the first frame tells the decoder start and the player's wave output.
#pragma once

#include <cstdint>

struct Mp3StreamInfo {
  int32_t version;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
  int32_t layer;    // 1, 2 or 3
  int32_t crcPresent;
  int32_t bitrateIndex;
  int32_t sampleRateIndex;
  int32_t padding;
  int32_t privateBit;
  int32_t mode;
  int32_t modeExtension;
  int32_t copyright;
  int32_t original;
  int32_t emphasis;
  int32_t outChannels;
  int32_t outBitsPerSample;
  int32_t outSampleRate;
  int32_t pcmBytesPerFrame;
};

// Error codes the decoder keeps.
enum Mp3Error : int { kMp3Ok = 0, kMp3NoSync = 3, kMp3BadHeader = 4, kMp3TooFewBytes = 5, kMp3Misaligned = 6 };

// Fills info from the first frame (with its possible "Xing"/"VBRI" header).
// Returns kMp3Ok, an error code, or -1 for a valid stream that is not Layer III.
int ReadStreamInfo(const uint8_t* frame, uint32_t available, Mp3StreamInfo* info);
