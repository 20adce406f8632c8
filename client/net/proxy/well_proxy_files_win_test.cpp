#include "well_proxy_files_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "well_proxy_names.h"

namespace {

class WellProxyFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    dir_ = std::string(temp) + "tess_wellproxy_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir_.c_str(), nullptr);
    dir_ += "\\";
    Write("langrsc.ini",
          "[WellProxy]\r\nPort=1080\r\nWellUser=relayuser\r\nWellPwd=relaypass\r\n80PortIP=10.9.9.8\r\n"
          "1=10.9.9.1;7000\r\n2=\r\n");
  }
  void TearDown() override {
    DeleteFileA((dir_ + "langrsc.ini").c_str());
    DeleteFileA((dir_ + "WellProxy.dat").c_str());
    RemoveDirectoryA(dir_.c_str());
  }
  void Write(const char* name, const std::string& text) {
    std::ofstream(dir_ + name, std::ios::binary) << text;
  }
  std::string Read(const char* name) {
    std::ifstream in(dir_ + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(WellProxyFilesTest, SettingsFromTheLanguageFileAndTheDatFile) {
  Write("WellProxy.dat", "[Debug]\r\nlog=1\r\nEncrypt=0\r\n");
  WellProxySettings s = ReadWellProxySettings(dir_.substr(0, dir_.size() - 1));  // without the backslash
  EXPECT_EQ(dir_, s.shareFolder);
  EXPECT_EQ(1080, s.relayPort);
  EXPECT_EQ("relayuser", s.wellUser);
  EXPECT_EQ("relaypass", s.wellPwd);
  EXPECT_EQ(1, s.log);
  EXPECT_FALSE(s.scrambleNames);

  WellProxyFilesWin files(dir_);
  EXPECT_EQ("10.9.9.8", files.LangRscWellProxy("80PortIP").value());
  EXPECT_EQ("", files.LangRscWellProxy("2").value());  // empty, not absent
  EXPECT_FALSE(files.LangRscWellProxy("3").has_value());
}

TEST_F(WellProxyFilesTest, MissingDatFile) {
  WellProxySettings s = ReadWellProxySettings(dir_);
  EXPECT_EQ(-1, s.log);
  EXPECT_TRUE(s.scrambleNames);
  WellProxyFilesWin files(dir_);
  ASSERT_TRUE(files.WriteDat(ScrambleName("Setting"), ScrambleName("UseWellNet"), "1"));
  EXPECT_NE(std::string::npos, Read("WellProxy.dat").find("[F4C2D3D3CEC9C0]")) << Read("WellProxy.dat");
  EXPECT_EQ("1", files.Dat(ScrambleName("Setting"), ScrambleName("UseWellNet")).value());
}

TEST_F(WellProxyFilesTest, NoShareFolderMeansTheCurrentFolder) {
  char old[MAX_PATH];
  GetCurrentDirectoryA(sizeof old, old);
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
  WellProxySettings s = ReadWellProxySettings(std::string());
  SetCurrentDirectoryA(old);
  EXPECT_EQ(".\\", s.shareFolder);
  EXPECT_EQ(1080, s.relayPort);
}

}  // namespace
