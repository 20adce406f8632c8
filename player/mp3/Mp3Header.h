// Frame-header rules shared by the stream reader and the decoder start:
// field extraction, validity tests and the bitrate / sample-rate tables.
#pragma once

#include <cstdint>

// Version codes as the decoder uses them.
enum Mp3Version : int { kMpeg1 = 1, kMpeg2 = 2, kMpeg25 = 3 };

// The 4 header bytes split into their fields (most significant bit first).
struct Mp3HeaderFields {
  int versionBits;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved
  int layerBits;    // 3 Layer I, 2 Layer II, 1 Layer III, 0 invalid
  int protectionBit;
  int bitrateIndex;
  int sampleRateIndex;
  int padding;
  int privateBit;
  int mode;
  int modeExtension;
  int copyright;
  int original;
  int emphasis;
};

Mp3HeaderFields SplitHeader(const uint8_t* h);

// Byte 0 is 0xFF and byte 1 at least 0xE0.
bool IsFrameSync(const uint8_t* h);
// Refuses reserved version, layer 0, free-format and bad bitrates, sample-rate index 3,
// emphasis 2 and the Layer II bitrate/mode combinations the standard forbids.
bool IsValidHeader(const uint8_t* h);
// A header at the place the previous frame says the next one starts: valid in every field
// that decoding uses (emphasis plays no part in it, so the reserved value 2 is accepted).
bool IsPlayableHeader(const uint8_t* h);
// A Layer III header with bitrate index 0 ("free format"), playable otherwise.
bool IsFreeFormatHeader(const uint8_t* h);
// Free format: the bytes of a frame without its padding slot, from the distance to the next
// sync word of the same stream (a third one must follow at the same distance unless the data
// ends with the second frame); 0 when none is found within 1440 bytes.
int FreeFormatFrameBytes(const uint8_t* frame, uint32_t available);

// Bits per second of a valid header.
int FrameBitrate(const uint8_t* h);
// Hz of a valid header.
int FrameSampleRate(const uint8_t* h);
// Bytes of the whole frame, header included.
int FrameLength(const uint8_t* h);

// Table lookups by decoded values (kbit/s; Hz) for the decoder.
int BitrateKbps(int versionBits, int layerBits, int bitrateIndex);
int SampleRateHz(int versionBits, int sampleRateIndex);
