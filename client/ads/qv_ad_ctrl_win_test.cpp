// CQVAdCtrl against the real "QVAdCtrl.ocx", registered with regsvr32: the version switch,
// the calls each kind of control gets (read from the control's call log) and the picture or
// page it shows.
#include <windows.h>

#include <gtest/gtest.h>

#include "win_process_util.h"

#include <fstream>
#include <string>
#include <vector>

#include "log_file.h"
#include "module_version_win.h"
#include "qv_ad_ctrl_win.h"

CLogFile g_logFile("qv_ad_ctrl_test.log");

namespace {

using wintest::ReadLines;
using wintest::RunAndWait;

std::string BinFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/"));
}

// The dispatch calls and the control's own reports, in order.
std::vector<std::string> Calls(const std::string& path) {
  std::vector<std::string> out;
  for (const auto& l : ReadLines(path)) {
    for (const char* prefix : {"QVAdCtrl\tcall\t", "QVAdCtrl\tcontent\t", "QVAdCtrl\tshown\t", "QVAdCtrl\terror\t"})
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(9));
  }
  return out;
}

void CopyTo(const std::string& from, const std::string& to) { ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)); }

class AdCtrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(0u, RunAndWait("regsvr32.exe /s \"" + BinFolder() + "\\QVAdCtrl.ocx\"")); }
  void SetUp() override {
    ASSERT_TRUE(ole_.ok());
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    dir_ = std::string(temp) + "adctrl_test";
    CreateDirectoryA(dir_.c_str(), nullptr);
    CreateDirectoryA((dir_ + "\\Logo").c_str(), nullptr);
    DeleteFileA((dir_ + "\\Logo\\Logo.htm").c_str());
    log_ = dir_ + "\\calls.log";
    DeleteFileA(log_.c_str());
    SetEnvironmentVariableA("TESS_CONTROL_LOG", log_.c_str());
    CopyTo(TESS_DIB_TESTDATA "/rgb24.bmp", dir_ + "\\Logo\\Logo.bmp");
    frame_ = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 500,
                             300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, frame_);
  }
  void TearDown() override {
    DestroyWindow(frame_);
    SetEnvironmentVariableA("TESS_CONTROL_LOG", nullptr);
  }
  std::string Hwnd(HWND h) { return std::to_string(static_cast<long>(reinterpret_cast<INT_PTR>(h))); }

  winfx::OleScope ole_;
  std::string dir_, log_;
  HWND frame_ = nullptr;
};

TEST_F(AdCtrlTest, VersionFromTheFilesResourceDecidesNewOrOld) {
  const struct {
    std::string file;
    const char* version;
    bool isNew;
  } cases[] = {
      {BinFolder() + "\\QVAdCtrl.ocx", "2.2.0.0", true},
      {BinFolder() + "\\adver_2_10_0_0.dll", "2.10.0.0", true},
      {BinFolder() + "\\adver_2_1_9_9.dll", "2.1.9.9", false},
      {BinFolder() + "\\no such control.ocx", "0.0.0.0", false},
      {"", "0.0.0.0", false},
  };
  for (const auto& c : cases) {
    CQVAdCtrl ad(c.file);
    EXPECT_EQ(c.version, ModuleVersionText(ad.version())) << c.file;
    EXPECT_EQ(c.isNew, ad.isNewControl()) << c.file;
  }
}

TEST_F(AdCtrlTest, NewControlGetsTheFrameOptionPathByAddressAndShowsThePicture) {
  CQVAdCtrl ad(BinFolder() + "\\QVAdCtrl.ocx");
  ASSERT_TRUE(ad.Create(frame_, RECT{0, 0, 0, 0}, 111));
  EXPECT_EQ(111, GetDlgCtrlID(ad.Handle()));
  EXPECT_EQ(frame_, GetParent(ad.Handle()));
  EXPECT_EQ(1, ad.Start(frame_, 6667));
  std::string logo = dir_ + "\\Logo\\Logo.bmp";
  EXPECT_EQ(1, ad.ShowContent(logo, true));
  EXPECT_TRUE(ad.contentSet());
  auto calls = Calls(log_);
  ASSERT_EQ(6u, calls.size());
  EXPECT_EQ("call\t5\tI4:" + Hwnd(frame_), calls[0]);
  EXPECT_EQ("call\t3\tI4:6667", calls[1]);
  EXPECT_EQ(0u, calls[2].rfind("call\t13\tI4:1\tI4:0\tI4:", 0)) << calls[2];
  EXPECT_EQ("content\t" + logo, calls[3]);  // read in place during the call
  EXPECT_EQ("call\t9\tI4:0\tBSTR:\"\"\tBSTR:\"\"\tBSTR:\"\"\tI4:0\tI4:0", calls[4]);
  EXPECT_EQ("shown\tpicture 7x5", calls[5]);

  // The frame lays the area out later: the control follows its window.
  MoveWindow(ad.Handle(), 10, 20, 200, 60, TRUE);
  RECT rc;
  GetClientRect(ad.control().ControlWindow(), &rc);
  EXPECT_EQ(200, rc.right);
  EXPECT_EQ(60, rc.bottom);
  bool moved = false;
  for (const auto& l : ReadLines(log_)) moved |= l == "QVAdCtrl\tSetObjectRects\t0,0,200,60";
  EXPECT_TRUE(moved);

  // Without the show flag the path still goes over, but nothing is asked to show.
  EXPECT_EQ(1, ad.ShowContent(logo, false));
  EXPECT_EQ(8u, Calls(log_).size());
}

TEST_F(AdCtrlTest, OldControlShowsThePageOfTheLogosNameWhenItExists) {
  CQVAdCtrl ad(BinFolder() + "\\adver_2_1_9_9.dll");
  ASSERT_TRUE(ad.Create(frame_, RECT{0, 0, 300, 80}, 111));
  std::string logo = dir_ + "\\Logo\\Logo.bmp";
  // No Logo.htm: nothing is shown.
  EXPECT_EQ(0, ad.ShowContent(logo, true));
  EXPECT_TRUE(ad.contentSet());
  EXPECT_TRUE(Calls(log_).empty());

  std::ofstream((dir_ + "\\Logo\\Logo.htm").c_str()) << "<html><body><p>Tessaro &amp; friends</p></body></html>";
  EXPECT_EQ(0, ad.ShowContent(logo, true));
  std::string page = dir_ + "\\Logo\\Logo.htm";
  std::string escaped;
  for (char c : page) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  auto calls = Calls(log_);
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("call\t9\tI4:0\tBSTR:\"" + escaped + "\"\tBSTR:\"\"\tBSTR:\"\"\tI4:0\tI4:0", calls[0]);
  EXPECT_EQ("shown\tpage " + page, calls[1]);

  // A path without any "." names no page; no show flag shows nothing.
  EXPECT_EQ(0, ad.ShowContent(dir_ + "\\Logo\\Logo", true));
  EXPECT_EQ(0, ad.ShowContent(logo, false));
  EXPECT_EQ(2u, Calls(log_).size());
}

TEST_F(AdCtrlTest, EmptyPathDoesNothing) {
  CQVAdCtrl ad(BinFolder() + "\\QVAdCtrl.ocx");
  ASSERT_TRUE(ad.Create(frame_, RECT{0, 0, 100, 40}, 111));
  EXPECT_EQ(0, ad.ShowContent("", true));
  EXPECT_FALSE(ad.contentSet());
  EXPECT_TRUE(Calls(log_).empty());
}

// An unregistered control: no window, the area stays empty, one log line says why.
TEST_F(AdCtrlTest, ControlThatCannotBeCreatedLeavesNoWindowAndALogLine) {
  std::string ocx = BinFolder() + "\\QVAdCtrl.ocx";
  ASSERT_EQ(0u, RunAndWait("regsvr32.exe /s /u \"" + ocx + "\""));
  DeleteFileA("qv_ad_ctrl_test.log");
  CQVAdCtrl ad(ocx);
  bool created = ad.Create(frame_, RECT{0, 0, 100, 40}, 111);
  ASSERT_EQ(0u, RunAndWait("regsvr32.exe /s \"" + ocx + "\""));  // back for the others
  EXPECT_FALSE(created);
  EXPECT_EQ(nullptr, GetDlgItem(frame_, 111));
  auto lines = ReadLines("qv_ad_ctrl_test.log");
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("CQVAdCtrl: the control QVAdCtrl.ocx cannot be created (0x80040154)"))
      << lines[0];
}

}  // namespace
