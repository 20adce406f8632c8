#include "PlayerCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_file.h"

CLogFile g_logFile("player_command_test.log");

namespace {

constexpr uint32_t kClient = 0x00010A2C;

std::string Handle(uint32_t h) { return std::string{char(h), char(h >> 8), char(h >> 16), char(h >> 24)}; }
uint32_t DwData(int count, int flags) { return static_cast<uint32_t>(flags) << 16 | 0xAB00u | uint32_t(count); }

struct Decoded {
  bool ok;
  uint32_t client = 0;
  std::vector<PlayerCommand> commands;
};

Decoded Decode(uint32_t dwData, const std::string& data) {
  // Copy into an exact-size heap block so that a read past its end shows under the sanitizers.
  std::vector<char> block(data.begin(), data.end());
  Decoded d;
  d.ok = DecodeRequest(dwData, block.empty() ? nullptr : block.data(), block.size(), &d.client, &d.commands);
  return d;
}

std::vector<std::string> Paths(const Decoded& d) {
  std::vector<std::string> paths;
  for (const auto& c : d.commands) paths.emplace_back(c.path);
  return paths;
}

TEST(DecodeRequest, PathsInOrderWithClientAndFlagsFromTheUpperHalf) {
  const std::string data = Handle(kClient) + std::string("a.wav\0B.MP3\0c:\\x\\c.wav\0", 23);
  Decoded d = Decode(DwData(3, CMD_LOOP | CMD_NO_BACKGROUND_MUTE), data);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(kClient, d.client);
  EXPECT_EQ((std::vector<std::string>{"a.wav", "B.MP3", "c:\\x\\c.wav"}), Paths(d));
  for (const auto& c : d.commands) {
    EXPECT_EQ(kClient, c.clientWnd);
    EXPECT_EQ(CMD_LOOP | CMD_NO_BACKGROUND_MUTE, c.flags);
  }
}

TEST(DecodeRequest, NoPathsGivesOneCommandWithAnEmptyPathAndExtraBytesAreIgnored) {
  Decoded d = Decode(DwData(0, CMD_STOP_ALL), Handle(kClient) + "left over");
  ASSERT_TRUE(d.ok);
  EXPECT_EQ((std::vector<std::string>{""}), Paths(d));
  EXPECT_EQ(CMD_STOP_ALL, d.commands[0].flags);

  d = Decode(DwData(1, 0), Handle(kClient) + std::string("one.wav\0two.wav\0", 16));
  EXPECT_EQ((std::vector<std::string>{"one.wav"}), Paths(d));
}

TEST(DecodeRequest, ANullClientHandleIsStillDecoded) {
  Decoded d = Decode(DwData(1, 0), Handle(0) + std::string("a.wav", 6));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(0u, d.client);
  EXPECT_EQ(1u, d.commands.size());
}

struct Malformed {
  const char* name;
  uint32_t dwData;
  std::string data;
};

class DecodeMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(DecodeMalformed, IsDroppedWhole) {
  Decoded d = Decode(GetParam().dwData, GetParam().data);
  EXPECT_FALSE(d.ok);
  EXPECT_TRUE(d.commands.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeMalformed,
    ::testing::Values(Malformed{"Empty", DwData(0, 0), ""}, Malformed{"ThreeBytes", DwData(0, 0), "\x2C\x0A\x01"},
                      Malformed{"HandleOnlyButOnePath", DwData(1, 0), Handle(kClient)},
                      Malformed{"PathWithoutNul", DwData(1, 0), Handle(kClient) + "a.wav"},
                      Malformed{"SecondPathWithoutNul", DwData(2, 0), Handle(kClient) + std::string("a.wav\0b.wav", 11)},
                      Malformed{"CountLargerThanPaths", DwData(3, 0), Handle(kClient) + std::string("a.wav\0b.wav\0", 12)}),
    [](const ::testing::TestParamInfo<Malformed>& i) { return std::string(i.param.name); });

TEST(DecodeRequest, PathLongerThan259BytesIsLeftOutNeverCut) {
  const std::string fits = std::string(255, 'x') + ".wav";  // 259 bytes
  const std::string tooLong = std::string(256, 'y') + ".wav";
  Decoded d = Decode(DwData(3, 0), Handle(kClient) + tooLong + '\0' + fits + '\0' + "z.wav" + '\0');
  ASSERT_TRUE(d.ok);
  EXPECT_EQ((std::vector<std::string>{fits, "z.wav"}), Paths(d));
}

TEST(DecodeRequest, AppendsAfterWhatIsQueued) {
  std::vector<PlayerCommand> queue(2);
  std::vector<char> data(4, 0);
  uint32_t client = 1;
  ASSERT_TRUE(DecodeRequest(DwData(0, CMD_STOP), data.data(), data.size(), &client, &queue));
  EXPECT_EQ(3u, queue.size());
  EXPECT_EQ(0u, client);
}

TEST(ActionOf, StopAllWinsThenPlayUnlessStop) {
  struct {
    int flags;
    CommandAction action;
  } cases[] = {
      {0, CommandAction::Play},
      {CMD_LOOP | CMD_NO_BACKGROUND_MUTE, CommandAction::Play},
      {CMD_STOP_OTHERS, CommandAction::Play},
      {CMD_STOP, CommandAction::StopFile},
      {CMD_STOP | CMD_LOOP, CommandAction::StopFile},
      {CMD_STOP | CMD_STOP_OTHERS, CommandAction::StopOthers},
      {CMD_STOP_ALL, CommandAction::StopAll},
      {CMD_STOP_ALL | CMD_STOP | CMD_STOP_OTHERS | CMD_LOOP, CommandAction::StopAll},
  };
  for (const auto& c : cases) EXPECT_EQ(c.action, ActionOf(c.flags)) << c.flags;
}

TEST(PlayerSlotFor, ExtensionAfterTheLastDotIgnoringCase) {
  struct {
    const char* path;
    PlayerSlot slot;
  } cases[] = {
      {"a.wav", kWavSlot},      {"C:\\S\\A.WaV", kWavSlot}, {"x.mp3", kMp3Slot}, {"x.MP3", kMp3Slot},
      {"x.wav.mp3", kMp3Slot},  {"x.mp3.wav", kWavSlot},    {"", kNoPlayer},     {"wav", kNoPlayer},
      {"x.wave", kNoPlayer},    {"x.ogg", kNoPlayer},       {"x.", kNoPlayer},   {"d.wav\\file", kNoPlayer},
      {"\xC9\xF9\xD2\xF4.wav", kWavSlot},
  };
  for (const auto& c : cases) EXPECT_EQ(c.slot, PlayerSlotFor(c.path)) << c.path;
}

}  // namespace
