// Windows build: narrow literals are GBK, and reach the log file byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "log_file.h"

CLogFile g_logFile("log_gbk_test.log");

TEST(GbkLiterals, ChineseLiteralReachesTheLogAsGbk) {
  std::remove("log_gbk_test.log");
  LogFormat(&g_logFile, "[%s] 断线了...", "player");
  std::ifstream in("log_gbk_test.log", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // 断线了 in code page 936; the text-mode stream ends the line with CR LF.
  EXPECT_NE(std::string::npos, ss.str().find("[player] \xB6\xCF\xCF\xDF\xC1\xCB...\r\n")) << ss.str();
}
