// The launcher's shell watchdog run by a real /bin/sh, with sleep standing in for the host and
// for Chromium.
#include "launcher_args.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

template <class F>
bool WaitFor(F done, int ms) {
  for (int i = 0; i < ms / 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool Running(pid_t pid) {
  // A child that ended but was not reaped yet counts as gone.
  int status;
  if (waitpid(pid, &status, WNOHANG) == pid) return false;
  return kill(pid, 0) == 0;
}

class WatchdogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/webpane-watchdog-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    profile_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + profile_).c_str()); }

  // Starts the watchdog for host; returns the pid of its stand-in Chromium.
  pid_t StartFor(pid_t host, std::vector<std::string> command = {"/bin/sleep", "30"}) {
    std::vector<std::string> args = {"/bin/sh", "-c", kWatchdogScript, "sh", std::to_string(host),
                                     profile_};
    args.insert(args.end(), command.begin(), command.end());
    watchdog_ = Spawn(args);
    EXPECT_GT(watchdog_, 0);
    pid_t chromium = 0;
    EXPECT_TRUE(WaitFor([&] {
      std::ifstream f(profile_ + "/chromium.pid");
      return static_cast<bool>(f >> chromium) && chromium > 0;
    }, 3000));
    return chromium;
  }

  // The stand-in is not our child: it is gone once kill(0) fails.
  void ExpectCleanedUp(pid_t chromium) {
    EXPECT_TRUE(WaitFor([&] { return kill(chromium, 0) != 0; }, 3000)) << "Chromium outlived the host";
    EXPECT_TRUE(WaitFor([&] { return !Exists(profile_); }, 3000)) << "profile folder left behind";
    int status;
    EXPECT_EQ(waitpid(watchdog_, &status, 0), watchdog_);
  }

  std::string Pipe(const char* name) const { return profile_ + "/" + kDevToolsFolder + "/" + name; }

  std::string profile_;
  pid_t watchdog_ = -1;
};

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST_F(WatchdogTest, ChromiumEndsWithTheHost) {
  const pid_t host = Spawn({"/bin/sleep", "30"});
  const pid_t chromium = StartFor(host);
  ASSERT_GT(chromium, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(kill(chromium, 0), 0) << "Chromium ended while the host lives";
  kill(host, SIGKILL);
  waitpid(host, nullptr, 0);
  ExpectCleanedUp(chromium);
}

TEST_F(WatchdogTest, AHostNobodyReapedYetCountsAsGone) {
  const pid_t host = Spawn({"/bin/sleep", "0.3"});
  const pid_t chromium = StartFor(host);
  ASSERT_GT(chromium, 0);
  ExpectCleanedUp(chromium);  // host is a zombie of ours all along
  waitpid(host, nullptr, 0);
}

TEST_F(WatchdogTest, StopFileEndsChromiumWhileTheHostLives) {
  const pid_t host = Spawn({"/bin/sleep", "30"});
  const pid_t chromium = StartFor(host);
  ASSERT_GT(chromium, 0);
  std::ofstream(profile_ + "/webpane.stop").put('x');
  ExpectCleanedUp(chromium);
  EXPECT_TRUE(Running(host));
  kill(host, SIGKILL);
  waitpid(host, nullptr, 0);
}

TEST_F(WatchdogTest, ChromiumTalksOverPrivateFifosOnDescriptors3And4) {
  const pid_t host = Spawn({"/bin/sleep", "30"});
  // The stand-in answers every command in upper case, as Chromium answers on descriptor 4.
  const pid_t chromium = StartFor(host, {"/bin/sh", "-c", "tr a-z A-Z <&3 >&4"});
  ASSERT_GT(chromium, 0);
  EXPECT_EQ(ModeOf(profile_) & 0777, 0700u);
  EXPECT_EQ(ModeOf(Pipe("")) & 0777, 0700u);
  EXPECT_EQ(ModeOf(Pipe(kDevToolsIn)) & 0777, 0600u);
  EXPECT_TRUE(S_ISFIFO(ModeOf(Pipe(kDevToolsIn))));
  EXPECT_TRUE(S_ISFIFO(ModeOf(Pipe(kDevToolsOut))));
  EXPECT_FALSE(Exists(Pipe(kDevToolsReady))) << "ready before the host connected";

  // The host's order: "out" for reading (it does not wait), then "in" for writing.
  const int from = open(Pipe(kDevToolsOut).c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(from, 0);
  const int to = open(Pipe(kDevToolsIn).c_str(), O_WRONLY);
  ASSERT_GE(to, 0);
  ASSERT_TRUE(WaitFor([&] { return Exists(Pipe(kDevToolsReady)); }, 3000));
  fcntl(from, F_SETFL, 0);
  const char command[] = "{\"id\":1}";
  ASSERT_EQ(write(to, command, sizeof command), static_cast<ssize_t>(sizeof command));
  close(to);  // the stand-in ends at the end of its input, as Chromium does
  std::string answer;
  char buf[64];
  ssize_t n;
  while ((n = read(from, buf, sizeof buf)) > 0) answer.append(buf, n);
  close(from);
  EXPECT_EQ(answer, std::string("{\"ID\":1}", sizeof command));
  ExpectCleanedUp(chromium);  // Chromium ended on its own: the folder goes with the FIFOs
  EXPECT_FALSE(Exists(Pipe(kDevToolsIn)));
  kill(host, SIGKILL);
  waitpid(host, nullptr, 0);
}

TEST_F(WatchdogTest, AFolderAlreadyThereStartsNoChromium) {
  mkdir(Pipe("").c_str(), 0777);
  const pid_t host = Spawn({"/bin/sleep", "30"});
  watchdog_ = Spawn({"/bin/sh", "-c", kWatchdogScript, "sh", std::to_string(host), profile_,
                     "/bin/sleep", "30"});
  int status = 0;
  ASSERT_EQ(waitpid(watchdog_, &status, 0), watchdog_);
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_FALSE(Exists(profile_ + "/chromium.pid"));
  EXPECT_FALSE(Exists(profile_));
  kill(host, SIGKILL);
  waitpid(host, nullptr, 0);
}

}  // namespace
