#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MP3File.h"
#include "Mp3Decoder.h"
#include "Mp3Pass.h"
#include "Mp3Header.h"
#include "Mp3TestFrames.h"
#include "log_file.h"

CLogFile g_logFile("mp3_reader_test.log");

namespace {

struct HeaderCase {
  const char* what;
  uint8_t bytes[4];
  bool sync;
  bool valid;
  int bitrate;
  int sampleRate;
  int length;
};

const HeaderCase kHeaders[] = {
    {"MPEG-1 L3 128k 44.1", {0xFF, 0xFB, 0x90, 0x00}, true, true, 128000, 44100, 417},
    {"MPEG-1 L3 128k 44.1 padded", {0xFF, 0xFB, 0x92, 0x00}, true, true, 128000, 44100, 418},
    {"MPEG-1 L3 320k 32", {0xFF, 0xFB, 0xE8, 0x00}, true, true, 320000, 32000, 1440},
    {"MPEG-1 L3 32k 48", {0xFF, 0xFB, 0x14, 0x00}, true, true, 32000, 48000, 96},
    {"MPEG-2 L3 64k 22.05", {0xFF, 0xF3, 0x80, 0x00}, true, true, 64000, 22050, 208},
    {"MPEG-2 L3 8k 24", {0xFF, 0xF3, 0x14, 0x00}, true, true, 8000, 24000, 24},
    {"MPEG-2.5 L3 8k 8", {0xFF, 0xE3, 0x18, 0x00}, true, true, 8000, 8000, 72},
    {"MPEG-2.5 L3 64k 11.025 padded", {0xFF, 0xE3, 0x82, 0x00}, true, true, 64000, 11025, 418},
    {"MPEG-1 L2 192k 48", {0xFF, 0xFD, 0xA4, 0x00}, true, true, 192000, 48000, 576},
    {"MPEG-1 L1 32k 44.1 padded", {0xFF, 0xFF, 0x12, 0x00}, true, true, 32000, 44100, 38},
    {"MPEG-2 L1 32k 22.05", {0xFF, 0xF7, 0x10, 0x00}, true, true, 32000, 22050, 69},
    {"reserved version", {0xFF, 0xEB, 0x90, 0x00}, true, false, 0, 0, 0},
    {"layer 0", {0xFF, 0xF9, 0x90, 0x00}, true, false, 0, 0, 0},
    {"free format", {0xFF, 0xFB, 0x00, 0x00}, true, false, 0, 0, 0},
    {"bitrate 15", {0xFF, 0xFB, 0xF0, 0x00}, true, false, 0, 0, 0},
    {"sample rate 3", {0xFF, 0xFB, 0x9C, 0x00}, true, false, 0, 0, 0},
    {"emphasis 2", {0xFF, 0xFB, 0x90, 0x02}, true, false, 0, 0, 0},
    {"L2 stereo 32k refused", {0xFF, 0xFD, 0x14, 0x00}, true, false, 0, 0, 0},
    {"L2 stereo 64k allowed", {0xFF, 0xFD, 0x44, 0x00}, true, true, 64000, 48000, 192},
    {"L2 mono 224k refused", {0xFF, 0xFD, 0xB4, 0xC0}, true, false, 0, 0, 0},
    {"L2 mono 32k allowed", {0xFF, 0xFD, 0x14, 0xC0}, true, true, 32000, 48000, 96},
    {"no sync byte 0", {0xFE, 0xFB, 0x90, 0x00}, false, true, 128000, 44100, 417},
    {"no sync byte 1", {0xFF, 0xDB, 0x90, 0x00}, false, true, 128000, 44100, 417},
};

TEST(Mp3Header, TestsAndFrameLengthTable) {
  for (const HeaderCase& c : kHeaders) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.sync, IsFrameSync(c.bytes));
    EXPECT_EQ(c.valid, IsValidHeader(c.bytes));
    if (!c.valid) continue;
    EXPECT_EQ(c.bitrate, FrameBitrate(c.bytes));
    EXPECT_EQ(c.sampleRate, FrameSampleRate(c.bytes));
    EXPECT_EQ(c.length, FrameLength(c.bytes));
  }
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<uint8_t> Frames(int n) {
  std::vector<uint8_t> all;
  for (int i = 0; i < n; ++i) {
    const auto f = SilentFrame();
    all.insert(all.end(), f.begin(), f.end());
  }
  return all;
}

std::vector<uint8_t> Id3v2(int major, uint32_t body, bool footer) {
  std::vector<uint8_t> tag = {'I', 'D', '3', static_cast<uint8_t>(major), 0, static_cast<uint8_t>(footer ? 0x10 : 0),
                              static_cast<uint8_t>((body >> 21) & 0x7F), static_cast<uint8_t>((body >> 14) & 0x7F),
                              static_cast<uint8_t>((body >> 7) & 0x7F), static_cast<uint8_t>(body & 0x7F)};
  tag.resize(10 + body, 0);
  if (footer) {
    const uint8_t foot[10] = {'3', 'D', 'I', static_cast<uint8_t>(major), 0, 0x10, tag[6], tag[7], tag[8], tag[9]};
    tag.insert(tag.end(), foot, foot + 10);
  }
  return tag;
}

class Mp3FileTest : public ::testing::Test {
 protected:
  bool OpenBytes(const std::vector<uint8_t>& bytes) {
    file_.Close();  // Windows cannot rewrite a mapped file
    return file_.Open(WriteTestFile("mp3_reader_test.mp3", bytes).c_str());
  }
  ptrdiff_t FirstOffset() const { return file_.FirstFrame() - file_.View(); }
  CMP3File file_;
};

TEST_F(Mp3FileTest, Id3v2TagIsSkippedWithAndWithoutFooter) {
  struct Case {
    int major;
    bool footer;
    ptrdiff_t first;
  } cases[] = {{3, false, 10 + 300}, {4, false, 10 + 300}, {4, true, 10 + 300 + 10}, {3, true, 10 + 300 + 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + (c.footer ? " footer" : " no footer"));
    ASSERT_TRUE(OpenBytes(Concat({Id3v2(c.major, 300, c.footer), Frames(3)})));
    EXPECT_EQ(c.first, FirstOffset());
    EXPECT_EQ(file_.View(), file_.Id3v2Tag());
  }
}

TEST_F(Mp3FileTest, Id3v22IsRefused) {
  EXPECT_FALSE(OpenBytes(Concat({Id3v2(2, 100, false), Frames(3)})));
  EXPECT_EQ(nullptr, file_.View());
}

TEST_F(Mp3FileTest, TagLongerThanFileIsTooSmall) {
  auto bytes = Concat({Id3v2(3, 0, false), Frames(1)});
  bytes[6] = 0x7F;  // the tag claims far more than the file holds
  EXPECT_FALSE(OpenBytes(bytes));
}

TEST_F(Mp3FileTest, FirstCandidateFollowedByGarbageIsNotTaken) {
  auto lone = SilentFrame();
  std::vector<uint8_t> garbage(50, 0x11);
  ASSERT_TRUE(OpenBytes(Concat({lone, garbage, Frames(2)})));
  EXPECT_EQ(static_cast<ptrdiff_t>(lone.size() + garbage.size()), FirstOffset());
}

TEST_F(Mp3FileTest, SingleFrameHasNoConfirmationAndFails) {
  EXPECT_FALSE(OpenBytes(Frames(1)));
  EXPECT_FALSE(OpenBytes(std::vector<uint8_t>(3, 0xFF)));
}

TEST_F(Mp3FileTest, NextFrameSkipsGarbageAndStopsAtId3v1) {
  const auto frame = SilentFrame();
  std::vector<uint8_t> garbage(37, 0x00);
  std::vector<uint8_t> id3v1(128, 0);
  std::memcpy(id3v1.data(), "TAG", 3);
  ASSERT_TRUE(OpenBytes(Concat({frame, frame, garbage, frame, frame, id3v1})));
  ASSERT_NE(nullptr, file_.Id3v1Tag());
  std::vector<ptrdiff_t> offsets;
  for (const uint8_t* p = file_.FirstFrame(); p; p = file_.NextFrame(p)) offsets.push_back(p - file_.View());
  const ptrdiff_t n = static_cast<ptrdiff_t>(frame.size());
  const std::vector<ptrdiff_t> expected = {0, n, 2 * n + 37, 3 * n + 37};
  EXPECT_EQ(expected, offsets);
}

TEST_F(Mp3FileTest, NextFrameEndsAtTruncatedTail) {
  auto bytes = Frames(3);
  bytes.resize(bytes.size() - SilentFrame().size() + 2);  // last header cut after 2 bytes
  ASSERT_TRUE(OpenBytes(bytes));
  const uint8_t* p = file_.FirstFrame();
  ASSERT_NE(nullptr, p = file_.NextFrame(p));
  EXPECT_EQ(nullptr, file_.NextFrame(p));
}

TEST_F(Mp3FileTest, MissingFileFailsAndLogs) { EXPECT_FALSE(file_.Open("no-such-file.mp3")); }

// Frames with sound in them, frame i padded when padded(i): a lost or misplaced frame shows.
template <typename Padded>
std::vector<std::vector<uint8_t>> SoundingFrames(int n, Padded padded) {
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < n; ++i) {
    TestGranule g;
    g.globalGain = 160 + i;
    g.bigValues = 8;
    g.tableSelect[0] = g.tableSelect[1] = g.tableSelect[2] = 1;
    g.pairs.assign(16, 0);
    g.pairs[(2 * i) % 16] = 1;
    g.pairs[(5 * i + 3) % 16] = -1;
    auto frame = MakeMonoFrame(3, 9, 0, 0, {g, g});
    if (padded(i)) {
      frame[2] |= 0x02;
      frame.push_back(0);
    }
    frames.push_back(frame);
  }
  return frames;
}

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> all;
  for (const auto& f : frames) all.insert(all.end(), f.begin(), f.end());
  return all;
}

// One pass as the player makes it: the PCM and the number of frames decoded.
std::vector<uint8_t> PlayPass(CMP3File& file, uint32_t* frames) {
  Mp3Decoder decoder;
  Mp3Pass pass(file, decoder);
  Mp3StreamInfo info{};
  std::vector<uint8_t> pcm;
  *frames = 0;
  if (!pass.Start(&info)) return pcm;
  std::vector<uint8_t> block(kMp3FramesPerBlock * info.pcmBytesPerFrame);
  while (!pass.Finished()) {
    const uint32_t bytes = pass.NextBlock(block.data());
    pcm.insert(pcm.end(), block.begin(), block.begin() + bytes);
  }
  *frames = pass.FramesDecoded();
  return pcm;
}

// Emphasis plays no part in decoding: a frame with the reserved value in the middle of a
// stream plays, and so does everything after it.
TEST_F(Mp3FileTest, FrameWithReservedEmphasisPlays) {
  auto frames = SoundingFrames(9, [](int) { return false; });
  ASSERT_TRUE(OpenBytes(Join(frames)));
  uint32_t cleanFrames = 0;
  const auto clean = PlayPass(file_, &cleanFrames);
  ASSERT_EQ(9u, cleanFrames);
  frames[4][3] = (frames[4][3] & 0xFC) | 2;
  ASSERT_TRUE(OpenBytes(Join(frames)));
  uint32_t played = 0;
  const auto pcm = PlayPass(file_, &played);
  EXPECT_EQ(9u, played);
  EXPECT_EQ(clean, pcm);
}

// Bitrate index 0: the frame length is the distance between sync words, padding included.
TEST_F(Mp3FileTest, FreeFormatStreamPlaysLikeItsFixedBitrateTwin) {
  struct Case {
    const char* what;
    bool (*padded)(int);
  } cases[] = {{"no padding", [](int) { return false; }},
               {"first and every third frame padded", [](int i) { return i % 3 == 0; }},
               {"second frame padded", [](int i) { return i == 1; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto frames = SoundingFrames(10, c.padded);
    ASSERT_TRUE(OpenBytes(Join(frames)));
    uint32_t fixedFrames = 0;
    const auto fixed = PlayPass(file_, &fixedFrames);
    ASSERT_EQ(10u, fixedFrames);
    for (auto& f : frames) f[2] &= 0x0F;  // bitrate index 0
    ASSERT_TRUE(OpenBytes(Join(frames)));
    EXPECT_EQ(417, file_.FreeFormatBytes());
    uint32_t played = 0;
    const auto pcm = PlayPass(file_, &played);
    EXPECT_EQ(10u, played);
    EXPECT_EQ(fixed, pcm);
  }
}

// A free-format header that no second sync word confirms is not a stream.
TEST_F(Mp3FileTest, FreeFormatWithoutASecondSyncIsRefused) {
  auto frame = SoundingFrames(1, [](int) { return false; })[0];
  frame[2] &= 0x0F;
  EXPECT_FALSE(OpenBytes(Concat({frame, std::vector<uint8_t>(3000, 0x11)})));
}

}  // namespace
