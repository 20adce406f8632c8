// The language file and the code-page module under Wine's code page 936.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app_win.h"
#include "folders_win.h"
#include "lang_rsc_win.h"
#include "log_file.h"
#include "registry_win.h"

CLogFile g_logFile("lang_rsc_win_test.log");

namespace {

// LoadCodePageModule reads string 29936 through the application object.
class TestApp : public winfx::App {};
TestApp app;

class SharedFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder_ = std::string(temp) + "tess_lang_test";
    CreateDirectoryA(folder_.c_str(), nullptr);
    FILE* f = std::fopen((folder_ + "\\LangRsc.ini").c_str(), "wb");
    std::fputs("[String]\r\n29929=\xCD\xE6\xBC\xD2 [%s] \xB6\xCF\xCF\xDF\xC1\xCB\r\n[P80Port]\r\n6000=8080\r\n6001=0\r\n", f);
    std::fclose(f);
    winfx::RegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, winfx::kSharedKey));
    key.ReadString("Path", &previous_, 260);
    ASSERT_TRUE(key.WriteString("Path", folder_.c_str()));
  }
  void TearDown() override {
    winfx::RegKey key;
    key.Create(HKEY_CURRENT_USER, winfx::kSharedKey);
    key.WriteString("Path", previous_.c_str());
  }
  std::string folder_, previous_;
};

TEST_F(SharedFolderFixture, NumberedTextsComeFromTheSharedFolder) {
  EXPECT_EQ(folder_, winfx::SharedFolder());
  EXPECT_EQ("\xCD\xE6\xBC\xD2 [%s] \xB6\xCF\xCF\xDF\xC1\xCB", LangText(29929));  // 玩家 [%s] 断线了
  EXPECT_EQ("", LangText(1));
}

TEST_F(SharedFolderFixture, PortEightyLookupPrefersTheShareFolderBesideTheProgram) {
  // The test runs from build/win/bin; build/win/share (any case) holds the deployment's sample
  // file (6000=80), which wins over the registry's shared folder (6000=8080).
  EXPECT_EQ(80, P80Port(6000));
  EXPECT_EQ(0, P80Port(6001));  // "0" means none
  EXPECT_EQ(0, P80Port(6002));  // absent
}

TEST(CodePageModule, ConvertsBig5TextsToTheClientPageWithTheReplacement) {
  // This program has no string 29936: the module stays unloaded and texts stay as they are.
  char text[16] = "\xA4\xA4\xA4\xE5";  // 中文 in Big5
  ConvertReceivedText(text, sizeof text, 950);
  EXPECT_STREQ("\xA4\xA4\xA4\xE5", text);

  HMODULE module = LoadLibraryA("codecvt.dll");
  ASSERT_NE(nullptr, module);
  using Fn = int (*)(const char*, char*, unsigned, unsigned short, unsigned short);
  auto tran = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, "TranStrCodePage")));
  ASSERT_NE(nullptr, tran);
  ASSERT_NE(nullptr, GetProcAddress(module, "TranCodePage"));
  ASSERT_NE(nullptr, GetProcAddress(module, "TranDatCodePage"));
  char out[sizeof "\xA4\xA4\xA4\xE5"];
  tran("\xA4\xA4\xA4\xE5", out, 950, 936, 0x5F5F);
  EXPECT_STREQ("\xD6\xD0\xCE\xC4", out);  // 中文 in GBK
  // A character GBK lacks becomes "__"; the output never grows past the source's size.
  char euro[] = "\xE2\x82\xAC" "ab";  // €ab in UTF-8
  char small[sizeof euro];
  tran(euro, small, CP_UTF8, 936, 0x5F5F);
  EXPECT_STREQ("\x80" "ab", small);  // code page 936 has the euro sign at 0x80
  char hangul[] = "\xEA\xB0\x80";  // a Hangul syllable: not in GBK
  char h[sizeof hangul];
  tran(hangul, h, CP_UTF8, 936, 0x5F5F);
  EXPECT_STREQ("__", h);
  FreeLibrary(module);
}

}  // namespace
