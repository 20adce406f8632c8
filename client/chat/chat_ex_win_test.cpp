// CQVChatEx against the real chat control: regsvr32 registers QVChatEx.dll, the bridge hosts
// it in a plain window, and the control's call log shows which calls arrived, in which order,
// with which arguments, and what the control read from the field blocks in place.
#include "chat_ex_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "win_process_util.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "chat_login_values.h"
#include "log_file.h"

CLogFile g_logFile("chat_ex_win_test.log");

namespace {

using wintest::ReadLines;
using wintest::RunAndWait;

std::string Beside(const char* name) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1) + name;
}

// The dispatch calls and field blocks of the log, without the container's own events;
// addresses (I4 arguments of 49 and 47) are kept, they are checked apart.
std::vector<std::string> Calls(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string head = "QVChatEx\t";
    if (line.compare(0, head.size(), head) != 0) continue;
    line = line.substr(head.size());
    if (line.compare(0, 5, "call\t") == 0 || line.compare(0, 4, "put\t") == 0 || line.compare(0, 6, "block\t") == 0)
      out.push_back(line);
  }
  return out;
}

std::string Without(std::string line, const std::string& address) {
  const size_t at = line.find(address);
  if (at != std::string::npos) line.replace(at, address.size(), "ADDR");
  return line;
}

std::wstring CellText(HWND list, int row, int column) {
  wchar_t buf[64] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = 64;
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return buf;
}

int RowOf(HWND list, const wchar_t* name) {
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = name;
  return static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

// A module file as the bridge reads it: its path and the version of its version resource.
chat::ChatModule Module(const std::string& path) {
  chat::ChatModule m;
  m.path = path;
  ReadModuleFileVersion(path, &m.version);
  return m;
}

chat::LoginValues Values() {
  TableLaunchInfo info{};
  CopyField(info.userName, sizeof info.userName, "\xB0\xA2\xC0\xF6\xCB\xBC");  // 阿丽思 in GBK
  CopyField(info.userText, sizeof info.userText, "nick");
  CopyField(info.roomText, sizeof info.roomText, "room-7");
  CopyField(info.chatServer, sizeof info.chatServer, "127.0.0.1");
  CopyField(info.extraText, sizeof info.extraText, "area9");
  info.chatPort = 7000;
  info.extraNumber = 4242;
  return chat::LoginValuesFrom(info, 77);
}

chat::LoginNames Names() { return {"UserName", "UserText", std::string("Area"), std::string("UserId"), "Watched"}; }

class ChatExTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ole_ = new winfx::OleScope;
    // Installed the way a user's machine gets it: regsvr32 finds the undecorated exports.
    ASSERT_EQ(0u, RunAndWait("regsvr32.exe /s \"" + Beside("QVChatEx.dll") + "\""));
    // One host window for all cases: destroying a shown top-level window costs seconds under Wine.
    host_ = CreateWindowExW(0, L"STATIC", L"chat host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 420,
                            520, nullptr, nullptr, nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    DestroyWindow(host_);
    delete ole_;
  }
  void SetUp() override {
    ASSERT_TRUE(ole_->ok());
    logPath_ = Beside("chat_ex_test.calls.log");
    DeleteFileA(logPath_.c_str());
    SetEnvironmentVariableA("TESS_CONTROL_LOG", logPath_.c_str());
    ASSERT_NE(nullptr, host_);
  }
  void TearDown() override {
    pane_.reset();
    SetEnvironmentVariableA("TESS_CONTROL_LOG", nullptr);
    SetEnvironmentVariableA("TESS_CHAT_REFUSE_CLOSE", nullptr);
    SetEnvironmentVariableW(L"TESS_CHAT_PLAYERS", nullptr);
  }
  void Create(const chat::ChatModule& module) {
    pane_.reset(new CQVChatEx);
    ASSERT_TRUE(pane_->Create(host_, RECT{10, 10, 410, 510}, 29741, &module));
    ASSERT_TRUE(pane_->IsWindow());
    EXPECT_EQ(GetDlgCtrlID(pane_->Handle()), 29741);
  }

  static winfx::OleScope* ole_;  // once for the thread: OLE started per case costs seconds under Wine
  std::string logPath_;
  static HWND host_;
  std::unique_ptr<CQVChatEx> pane_;
};

winfx::OleScope* ChatExTest::ole_ = nullptr;
HWND ChatExTest::host_ = nullptr;

TEST_F(ChatExTest, VersionsComeFromTheFilesVersionResources) {
  EXPECT_EQ(Module(Beside("QVChatEx.dll")).text(), "2.7.0.13");
  EXPECT_EQ(Module(Beside("chatex-2.7.0.12\\QVChatEx.dll")).text(), "2.7.0.12");
  EXPECT_EQ(Module(Beside("no-such-folder\\QVChatEx.dll")).text(), "0.0.0.0");
  EXPECT_EQ(Module(Beside("chat_ex_win_test.log")).text(), "0.0.0.0");  // a file without one
}

TEST_F(ChatExTest, SetupReachesTheControlInOrderWithItsArguments) {
  Create(Module(Beside("QVChatEx.dll")));
  ASSERT_TRUE(pane_->RunSetup(Values(), Names(), ""));
  const std::vector<std::string> calls = Calls(logPath_);
  ASSERT_EQ(calls.size(), 14u);
  // The two blocks' addresses: whatever they are, each call names its own.
  const std::string names = calls[5].substr(std::string("call\t49\tI4:").size(), calls[5].find("\tI4:120") - 11);
  const std::string values = calls[7].substr(std::string("call\t47\tI4:").size(), calls[7].find("\tI4:120") - 11);
  EXPECT_NE(names, values);
  const std::vector<std::string> expected = {
      "call\t53",
      "call\t57\tBOOL:1",
      "put\t18\tBSTR:\"127.0.0.1\"",
      "put\t19\tI2:7000",
      "call\t35",
      "call\t49\tI4:ADDR\tI4:120",
      "block\tnames\tUserName\tUserText\tArea\tUserId\tWatched",
      "call\t47\tI4:ADDR\tI4:120\tBSTR:\"room-7\"\tBSTR:\"\"\tBSTR:\"\"\tI4:77\tI4:0",
      u8"block\tvalues\t阿丽思\tnick\tarea9\t4242\t",
      "call\t50\tI2:200",
      "call\t70\tBOOL:0",
      "call\t41",
      "call\t87\tBOOL:1",
      "call\t72\tI2:100",
  };
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(Without(Without(calls[i], names), values), expected[i]) << i;
}

TEST_F(ChatExTest, AnOlderModuleGetsNoMember87) {
  const chat::ChatModule older = Module(Beside("chatex-2.7.0.12\\QVChatEx.dll"));
  ASSERT_EQ(older.text(), "2.7.0.12");
  Create(older);
  ASSERT_TRUE(pane_->RunSetup(Values(), Names(), "bob"));
  const std::vector<std::string> calls = Calls(logPath_);
  for (const std::string& c : calls) EXPECT_NE(c.compare(0, 8, "call\t87\t"), 0) << c;
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "call\t41");
  EXPECT_EQ(calls.back(), "call\t72\tI2:100");
}

TEST_F(ChatExTest, FinalScoresOncePerEntry) {
  Create(Module(Beside("QVChatEx.dll")));
  // Three whole 28-byte entries (name, value for the chat, score) and a partial fourth.
  std::vector<uint8_t> body(3 * 28 + 10, 0);
  const struct {
    const char* name;
    int32_t value, score;
  } entries[] = {{"east", 11, 300}, {"\xC4\xCF", -5, -300}, {"west", 2147483647, 0}};  // 南
  for (int i = 0; i < 3; ++i) {
    std::memcpy(&body[i * 28], entries[i].name, std::strlen(entries[i].name));
    std::memcpy(&body[i * 28 + 20], &entries[i].value, 4);
    std::memcpy(&body[i * 28 + 24], &entries[i].score, 4);
  }
  EXPECT_EQ(pane_->PassFinalScores(body.data(), body.size()), 3);
  const std::vector<std::string> calls = Calls(logPath_);
  const std::vector<std::string> expected = {"call\t64\tBSTR:\"east\"\tI4:11", u8"call\t64\tBSTR:\"南\"\tI4:-5",
                                             "call\t64\tBSTR:\"west\"\tI4:2147483647"};
  EXPECT_EQ(calls, expected);
}

TEST_F(ChatExTest, PointsLandInThePlayerListWithTheirTitle) {
  SetEnvironmentVariableW(L"TESS_CHAT_PLAYERS", L"张三:1;李四:2");
  Create(Module(Beside("QVChatEx.dll")));
  ASSERT_TRUE(pane_->RunSetup(Values(), Names(), ""));
  HWND list = pane_->PlayerList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(GetAncestor(list, GA_ROOT), host_);
  wchar_t cls[32];
  GetClassNameW(list, cls, 32);
  EXPECT_STREQ(cls, L"SysListView32");
  pane_->ShowPoints("\xC0\xEE\xCB\xC4", 501, 4);  // 李四
  pane_->ShowPoints("\xB0\xA2\xC0\xF6\xCB\xBC", -1, 4);  // the logged-in player: 阿丽思
  pane_->ShowPoints("nobody", 9, 4);
  const int li = RowOf(list, L"李四"), me = RowOf(list, L"阿丽思"), zhang = RowOf(list, L"张三");
  ASSERT_GE(li, 0);
  ASSERT_GE(me, 0);
  ASSERT_GE(zhang, 0);
  EXPECT_EQ(CellText(list, li, 1), L"2");
  EXPECT_EQ(CellText(list, li, 2), L"一个喜");
  EXPECT_EQ(CellText(list, li, 3), L"501");
  EXPECT_EQ(CellText(list, me, 1), L"77");  // the login reply's value came with member 47
  EXPECT_EQ(CellText(list, me, 2), L"十四单");
  EXPECT_EQ(CellText(list, me, 3), L"-1");
  EXPECT_EQ(CellText(list, zhang, 3), L"");
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(ChatExTest, LeavingWaitsWhileThePaneSaysNo) {
  SetEnvironmentVariableA("TESS_CHAT_REFUSE_CLOSE", "2");
  Create(Module(Beside("QVChatEx.dll")));
  EXPECT_FALSE(pane_->MayClose());
  EXPECT_FALSE(pane_->MayClose());
  EXPECT_TRUE(pane_->MayClose());
  EXPECT_TRUE(pane_->MayClose());
  EXPECT_EQ(Calls(logPath_), std::vector<std::string>(4, "call\t56"));
}

TEST_F(ChatExTest, ChatLinesGoWithTheirMarkup) {
  Create(Module(Beside("QVChatEx.dll")));
  pane_->AppendChatLine("shot.jpg", RGB(0, 0, 255), 10);
  EXPECT_EQ(Calls(logPath_), std::vector<std::string>{"call\t75\tBSTR:\"\\x0d\\x0a<s=10,c=#00#00#FF,b>shot.jpg\""});
}

}  // namespace

namespace {

// A machine without the control: creation fails, no host window is left behind, and the
// pane's questions get the answers that never hold the client back.
TEST_F(ChatExTest, WithoutTheControlCreationFails) {
  const std::string dll = Beside("QVChatEx.dll");
  ASSERT_EQ(0u, RunAndWait("regsvr32.exe /s /u \"" + dll + "\""));
  CQVChatEx pane;
  const bool created = pane.Create(host_, RECT{10, 10, 410, 510}, 29741, nullptr);
  ASSERT_EQ(0u, RunAndWait("regsvr32.exe /s \"" + dll + "\""));  // back for the other programs
  EXPECT_FALSE(created);
  EXPECT_FALSE(pane.IsWindow());
  EXPECT_EQ(GetDlgItem(host_, 29741), nullptr);
  EXPECT_EQ(pane.PlayerList(), nullptr);
  EXPECT_TRUE(pane.MayClose());
  EXPECT_EQ(pane.PassFinalScores(nullptr, 0), 0);
}

}  // namespace
