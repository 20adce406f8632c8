// Teardown of a player whose jobs are in every state, against a fake wave-out that drains
// slowly: destroying the player must wait for every job thread, however long it takes.
#include "SoundFilePlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "FakeWavOut.h"
#include "WavOut.h"
#include "log_file.h"

CLogFile g_logFile("sound_file_player_test.log");

namespace {

std::atomic<int> g_inPlayFile{0};  // job threads inside a test player's PlayFile
std::atomic<int> g_opening{0};     // of these, still before StartOutput

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

template <typename Done>
bool WaitFor(Done done, int limitMs = 20000) {
  for (int waited = 0; waited < limitMs; waited += 5) {
    if (done()) return true;
    SleepMs(5);
  }
  return done();
}

// What a job does is named by its path.
class ScriptedPlayer final : public SoundFilePlayer {
 public:
  ~ScriptedPlayer() override { Shutdown(); }

 protected:
  int PlayFile(PlayJob* job) override {
    struct Inside {
      Inside() { ++g_inPlayFile; }
      ~Inside() { --g_inPlayFile; }
    } inside;
    return Run(job);
  }

 private:
  int Run(PlayJob* job) {
    const std::string what = job->path;
    if (what == "fails to open") return 0;
    if (what == "throws") throw std::runtime_error("bad file");
    if (what == "slow to open") {
      ++g_opening;
      SleepMs(1500);
      --g_opening;
    }
    WavOutConfig config;
    config.channels = 1;
    config.samplesPerSec = 8000;
    config.bitsPerSample = 16;
    WavOut out;
    if (!StartOutput(job, &out, config)) return 0;
    static const char pcm[4096 * 4] = {};
    const int bytes = what == "short" ? 4096 : static_cast<int>(sizeof pcm);
    do {
      if (!out.Write(pcm, bytes)) break;
    } while (job->loop);
    FinishOutput(job, &out);
    return 1;
  }
};

class SoundFilePlayerTeardown : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fakeWavOut.bufferMs = 2;
    g_fakeWavOut.drainMs = 0;
  }
};

TEST_F(SoundFilePlayerTeardown, WaitsForJobsInEveryState) {
  g_fakeWavOut.drainMs = 3000;  // longer than any fixed wait a destructor might allow itself
  auto* player = new ScriptedPlayer;
  ClientWindow client = reinterpret_cast<ClientWindow>(0x1234);
  const char* paths[] = {"short", "fails to open", "throws", "looping", "slow to open", "looping"};
  for (const char* path : paths) EXPECT_TRUE(player->Play(client, path, std::strcmp(path, "looping") == 0, 0));
  // "short" is draining, "looping" is playing, "slow to open" is still opening.
  ASSERT_TRUE(WaitFor(
      [&] { return g_fakeWavOut.draining.load() >= 1 && g_opening.load() == 1 && player->JobCount() == 2; }));
  delete player;
  EXPECT_EQ(0, g_inPlayFile.load());
  EXPECT_EQ(0, g_fakeWavOut.draining.load());
}

TEST_F(SoundFilePlayerTeardown, DestroyedRightAfterPlay) {
  // Threads that have not reached PlayFile yet meet a player being destroyed.
  for (int round = 0; round < 25; ++round) {
    auto* player = new ScriptedPlayer;
    for (int i = 0; i < 6; ++i) player->Play(nullptr, i % 2 ? "looping" : "short", i % 2 != 0, 0);
    delete player;
    ASSERT_EQ(0, g_inPlayFile.load()) << "round " << round;
  }
}

TEST_F(SoundFilePlayerTeardown, StopAllReachesJobsThatWereOpening) {
  auto* player = new ScriptedPlayer;
  ClientWindow client = reinterpret_cast<ClientWindow>(0x99);
  ASSERT_TRUE(player->Play(client, "looping", true, 0));
  ASSERT_TRUE(WaitFor([&] { return player->JobCount() == 1; }));
  ASSERT_TRUE(player->Play(client, "slow to open", true, 0));
  ASSERT_TRUE(WaitFor([] { return g_opening.load() == 1; }));
  player->StopAll(client);
  // Both jobs end on their own: the one that was still opening as well.
  EXPECT_TRUE(WaitFor([&] { return player->ThreadCount() == 0; }, 5000));
  delete player;
}

}  // namespace
