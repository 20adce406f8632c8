#include "WavFile.h"

#include <gtest/gtest.h>

#include "log_platform.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "log_file.h"

CLogFile g_logFile("wavfile_test.log");

namespace {

using Bytes = std::string;

Bytes Le32(uint32_t v) { return Bytes{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
Bytes Le16(uint16_t v) { return Bytes{char(v), char(v >> 8)}; }
Bytes Chunk(const char* id, const Bytes& body) { return Bytes(id, 4) + Le32(uint32_t(body.size())) + body; }
Bytes Fmt(uint16_t format = 1, uint16_t channels = 2, uint32_t rate = 22050, uint16_t bits = 16) {
  const uint16_t align = uint16_t(channels * bits / 8);
  return Chunk("fmt ", Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits));
}
Bytes Riff(const Bytes& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

// A file under the test's folder holding given bytes, removed afterwards.
class WavFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    wav.Close();
    for (const auto& p : paths_) std::remove(p.c_str());
  }

  // Named after the test case: ctest runs cases as parallel processes in one folder.
  std::string Write(const Bytes& bytes) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    std::string path = "wavfile_test_" + name + "_" + std::to_string(paths_.size()) + ".wav";
    std::ofstream(path, std::ios::binary) << bytes;
    paths_.push_back(path);
    return path;
  }

  // The message text of this process's last log line (after the time, process and thread
  // prefix); other test processes may write to the same file at the same time.
  static std::string LastLogMessage() {
    std::ifstream in(g_logFile.Path(), std::ios::binary);
    char pid[32];
    std::snprintf(pid, sizeof pid, " %04lu:", LogNow().pid);
    std::string line, last;
    while (std::getline(in, line))
      if (line.find(pid) != std::string::npos) last = line;
    if (!last.empty() && last.back() == '\r') last.pop_back();  // the Windows build writes CR LF
    const size_t end = last.find(']');
    return end == std::string::npos ? "" : last.substr(end + 1);
  }

  // The data chunks' bodies, in the order NextDataChunk hands them out.
  std::vector<Bytes> DataBodies() {
    std::vector<Bytes> bodies;
    for (const uint8_t* c = wav.DataChunk(); c; c = wav.NextDataChunk(c))
      bodies.emplace_back(reinterpret_cast<const char*>(CWavFile::ChunkBody(c)), CWavFile::ChunkSize(c));
    return bodies;
  }

  CWavFile wav;

 private:
  std::vector<std::string> paths_;
};

struct Refusal {
  const char* name;
  Bytes bytes;
  const char* message;  // after "[CWavFile::InitFileInfo]file(<path>),"
};

class WavFileRefusal : public WavFileTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WavFileRefusal, IsLoggedExactlyAndLeavesTheFileClosed) {
  const std::string path = Write(GetParam().bytes);
  EXPECT_FALSE(wav.Open(path.c_str()));
  EXPECT_EQ("[CWavFile::InitFileInfo]file(" + path + ")," + GetParam().message, LastLogMessage());
  EXPECT_EQ(nullptr, wav.View());
  EXPECT_EQ(0u, wav.Size());
  EXPECT_STREQ("", wav.Path());
}

const Bytes kPcm = Chunk("data", Bytes(8, '\x11'));

INSTANTIATE_TEST_SUITE_P(
    Cases, WavFileRefusal,
    ::testing::Values(
        Refusal{"ElevenBytes", Bytes("RIFF\x04\0\0\0WAV", 11), "size too small"},
        Refusal{"NotRiff", "RIFX" + Le32(4) + "WAVE", "RiffHeader id=0x58464952"},
        Refusal{"NotWave", "RIFF" + Le32(4) + "AVI ", "RiffHeader format=0x20495641"},
        Refusal{"TwelveBytesNoChunks", Riff(""), "no fmt info"},
        Refusal{"FloatingPoint", Riff(Fmt(3, 1, 8000, 32) + kPcm), "AudioFormat=3"},
        Refusal{"NoData", Riff(Fmt() + Chunk("LIST", "INFOabcd")), "no data info"},
        // The data chunk claims 100 bytes, the file holds 8: the walk ends before it.
        Refusal{"DataLongerThanFile", Riff(Fmt() + "data" + Le32(100) + Bytes(8, '\0')), "no data info"},
        // A format chunk cut short at the end of the file: its fields would be read past the file.
        Refusal{"FormatCutShort", Riff(Chunk("fmt ", Le16(1) + Le16(1))), "no fmt info"},
        // Padding an odd chunk to even length puts the walk one byte off.
        Refusal{"PaddedOddChunk", Riff(Chunk("LIST", "abc") + Bytes(1, '\0') + Fmt() + kPcm), "no fmt info"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST_F(WavFileTest, ListAndOddChunksAreSteppedOverAndEveryDataChunkFoundInOrder) {
  const Bytes file = Riff(Chunk("LIST", "INFOx") + Fmt(1, 1, 8000, 8) + Chunk("junk", "odd") + Chunk("data", "ABC") +
                          Chunk("LIST", "INFO") + Chunk("data", "defg") + Chunk("cue ", ""));
  ASSERT_TRUE(wav.Open(Write(file).c_str()));
  EXPECT_EQ(1, wav.AudioFormat());
  EXPECT_EQ(1, wav.Channels());
  EXPECT_EQ(8000u, wav.SamplesPerSec());
  EXPECT_EQ(8, wav.BitsPerSample());
  EXPECT_EQ((std::vector<Bytes>{"ABC", "defg"}), DataBodies());
}

TEST_F(WavFileTest, RiffHeaderStepsTwelveBytesAndChunkMustLieWhollyInside) {
  const Bytes body = Fmt() + Chunk("data", "xy");
  const std::string path = Write(Riff(body) + "tail" + Le32(3) + "ab");  // last chunk one byte short
  ASSERT_TRUE(wav.Open(path.c_str()));
  const uint8_t* first = wav.NextChunk(wav.View());
  EXPECT_EQ(wav.View() + 12, first);
  EXPECT_EQ(CWavFile::kFmt, CWavFile::ChunkId(first));
  const uint8_t* data = wav.NextChunk(first);
  EXPECT_EQ(CWavFile::kData, CWavFile::ChunkId(data));
  EXPECT_EQ(nullptr, wav.NextChunk(data));
  EXPECT_EQ(nullptr, wav.FindChunk(wav.View(), 0x6C696174));  // "tail" runs past the end
}

TEST_F(WavFileTest, ReopeningReplacesTheFormerFileAndAMissingFileFails) {
  ASSERT_TRUE(wav.Open(Write(Riff(Fmt(1, 2, 44100, 16) + kPcm)).c_str()));
  ASSERT_TRUE(wav.Open(Write(Riff(Fmt(1, 1, 11025, 8) + kPcm)).c_str()));
  EXPECT_EQ(11025u, wav.SamplesPerSec());
  EXPECT_FALSE(wav.Open("wavfile_test_missing.wav"));
  EXPECT_EQ(nullptr, wav.DataChunk());
  EXPECT_NE(std::string::npos, LastLogMessage().find("create file(wavfile_test_missing.wav) failed("));
}

// Files made by sox at build time (player/wav/CMakeLists.txt), a WAV and its samples alone:
// the fields and the sample bytes come out as sox wrote them, natively and under Wine.
struct SoxCase {
  const char* stem;  // in WAV_SOX_DIR: stem.wav and stem.raw
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
};

class WavFileSox : public WavFileTest, public ::testing::WithParamInterface<SoxCase> {};

TEST_P(WavFileSox, FieldsAndSamplesMatchWhatSoxWrote) {
  const SoxCase& c = GetParam();
  const std::string wavPath = std::string(WAV_SOX_DIR) + "/" + c.stem + ".wav";
  const std::string rawPath = std::string(WAV_SOX_DIR) + "/" + c.stem + ".raw";
  std::ifstream raw(rawPath, std::ios::binary);
  ASSERT_TRUE(raw) << rawPath << " is missing: the build makes it with sox";
  const Bytes samples((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(samples.empty());
  ASSERT_TRUE(wav.Open(wavPath.c_str()));
  EXPECT_EQ(c.channels, wav.Channels());
  EXPECT_EQ(c.rate, wav.SamplesPerSec());
  EXPECT_EQ(c.bits, wav.BitsPerSample());
  ASSERT_EQ(1u, DataBodies().size());
  EXPECT_EQ(samples, DataBodies()[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, WavFileSox,
                         ::testing::Values(SoxCase{"mono_8000_8bit", 1, 8000, 8},
                                           SoxCase{"stereo_22050_8bit", 2, 22050, 8},
                                           SoxCase{"mono_11025_16bit", 1, 11025, 16},
                                           SoxCase{"stereo_44100_16bit", 2, 44100, 16}),
                         [](const ::testing::TestParamInfo<SoxCase>& i) { return CaseName(i.param.stem); });

}  // namespace
