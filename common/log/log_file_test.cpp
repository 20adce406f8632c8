#include "log_file.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

CLogFile g_logFile("log_file_test.log");

namespace {

// Keeps every Write piece instead of touching a file: the writer's one virtual slot.
class CapturingLog : public CLogFile {
 public:
  bool Write(const char* text) override {
    pieces.emplace_back(text);
    return true;
  }
  std::string All() const {
    std::string s;
    for (const auto& p : pieces) s += p;
    return s;
  }
  std::vector<std::string> pieces;
};

const std::string kSpaces35(35, ' ');
const std::regex kPrefix(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3} \d{4,}:\d{4,}\])");

std::string StripPrefix(const std::string& all) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(all, m, kPrefix)) << all;
  return m.suffix();
}

TEST(LogFormat, PrefixIsItsOwnPieceThirtyFiveCharsWide) {
  CapturingLog log;
  EXPECT_EQ(1, LogFormat(&log, "%s(%d), hello %s", "app.cpp", 12, "world"));
  ASSERT_EQ(2u, log.pieces.size());
  EXPECT_TRUE(std::regex_match(log.pieces[0], std::regex(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3} \d{4,}:\d{4,}\])")))
      << log.pieces[0];
  EXPECT_GE(log.pieces[0].size(), 35u);  // exactly 35 while both ids have at most four digits
  EXPECT_EQ("app.cpp(12), hello world\n", log.pieces[1]);
}

struct SplitCase {
  const char* name;
  const char* message;
  std::string expected;  // everything after the prefix
};

class LogSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LogSplit, ContinuationLinesAlignUnderTheMessage) {
  CapturingLog log;
  LogFormat(&log, "%s", GetParam().message);
  EXPECT_EQ(GetParam().expected, StripPrefix(log.All()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogSplit,
    ::testing::Values(SplitCase{"Empty", "", "\n"}, SplitCase{"OneLine", "a", "a\n"},
                      SplitCase{"TwoLines", "a\nb", "a\n" + kSpaces35 + "b\n"},
                      SplitCase{"TrailingBreak", "a\n", "a\n" + kSpaces35 + "\n"},
                      SplitCase{"EmptyLineBetween", "a\n\nb", "a\n" + kSpaces35 + "\n" + kSpaces35 + "b\n"},
                      // 0x81 0x0A is one GBK character: its trail byte is not a line break.
                      SplitCase{"GbkTrailByteIsNoBreak", "x\x81\ny", "x\x81\ny\n"}),
    NamedCase());

TEST(LogFormat, IndentationPrecedesEveryPiece) {
  CapturingLog log;
  g_logIndent = 3;
  LogFormat(&log, "a\nb");
  g_logIndent = 0;
  EXPECT_EQ("   a\n" + kSpaces35 + "   b\n", StripPrefix(log.All()));
}

TEST(LogFormat, MessageIsCutAt4095AndLinesAt1023) {
  CapturingLog log;
  std::string big(5000, 'x');
  LogFormat(&log, "%s", big.c_str());
  // One 4095-character line does not fit the 1024-byte line buffer: cut at 1023, line feed lost.
  EXPECT_EQ(std::string(1023, 'x'), StripPrefix(log.All()));

  log.pieces.clear();
  std::string lines;
  for (int i = 0; i < 10; ++i) lines += std::string(499, 'a' + i) + "\n";  // 5000 characters
  LogFormat(&log, "%s", lines.c_str());
  std::string out = StripPrefix(log.All());
  // 4095 characters survive: eight whole lines (4000) and 95 of the ninth.
  EXPECT_NE(std::string::npos, out.find(std::string(499, 'h') + "\n"));
  EXPECT_NE(std::string::npos, out.find(kSpaces35 + std::string(95, 'i') + "\n"));
  EXPECT_EQ(std::string::npos, out.find('j'));
}

TEST(LogFormat, TwoThreadsNeverMixPiecesOfTheirLines) {
  CapturingLog log;
  auto worker = [&log](char c) {
    for (int i = 0; i < 300; ++i) LogFormat(&log, "%c1\n%c2\n%c3", c, c, c);
  };
  std::thread a(worker, 'A'), b(worker, 'B');
  a.join();
  b.join();
  ASSERT_EQ(2u * 300 * 4, log.pieces.size());
  for (size_t i = 0; i < log.pieces.size(); i += 4) {
    char c = log.pieces[i + 1][0];
    EXPECT_EQ(std::string(1, c) + "1\n" + kSpaces35, log.pieces[i + 1]);
    EXPECT_EQ(std::string(1, c) + "2\n" + kSpaces35, log.pieces[i + 2]);
    EXPECT_EQ(std::string(1, c) + "3\n", log.pieces[i + 3]);
  }
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(CLogFile, AppendsToTheFileAndKeepsWhatWasThere) {
  const char* path = "log_file_test_append.log";
  std::remove(path);
  {
    std::ofstream(path) << "old\n";
    CLogFile log(path);
    LogFormat(&log, "first");
    // Flushed per write: readable while the writer still holds the file.
    std::string now = ReadFile(path);
    EXPECT_EQ(0u, now.find("old"));
    EXPECT_NE(std::string::npos, now.find("first"));
    LogFormat(&log, "second");
  }
  std::string all = ReadFile(path);
  EXPECT_LT(all.find("first"), all.find("second"));
  std::remove(path);
}

TEST(CLogFile, UnopenableFileWritesNothingAndRetriesLater) {
  CLogFile log("no-such-dir/x.log");
  EXPECT_FALSE(log.Write("a"));
  EXPECT_EQ(1, LogFormat(&log, "still returns 1"));
}

TEST(CLogFile, EmptyNameMeansMahjongLog) {
  EXPECT_STREQ("Mahjong.log", CLogFile("").Path());
  EXPECT_STREQ("Mahjong.log", CLogFile().Path());
}

}  // namespace
