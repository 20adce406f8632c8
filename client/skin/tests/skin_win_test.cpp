// Skinned dialogs against real Wine windows: the client's resource library and its default
// skin from the program folder, and small skins written by the tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "about_dlg_win.h"
#include "app_win.h"
#include "log_file.h"
#include "msg_box_win.h"
#include "skin_config_win.h"
#include "skin_dlg_win.h"
#include "wait_dlg_win.h"

CLogFile g_logFile("skin_win_test.log");

namespace skin {
namespace {

class TestApp : public winfx::App {};
TestApp app;

std::string TempDir() {
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  std::string dir = std::string(base) + "skin_win_test";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir + "\\";
}

// A 24-bit bitmap file from a pixel function (0x00RRGGBB).
void WriteBmp(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& pixel) {
  const int stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> f(54 + stride * h, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  f[0] = 'B', f[1] = 'M';
  put32(2, static_cast<uint32_t>(f.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  f[26] = 1, f[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixel(x, y);
      uint8_t* p = &f[54 + (h - 1 - y) * stride + 3 * x];
      p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs `check` inside the modal loop of the next dialog, once it stands.
class DuringModal {
 public:
  explicit DuringModal(std::function<void(HWND)> check) : check_(std::move(check)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 50, &DuringModal::Tick);
  }
  ~DuringModal() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  static HWND ActiveDialog() {
    HWND w = GetActiveWindow();
    return w && IsWindowVisible(w) ? w : nullptr;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!current_ || current_->done_) return;
    HWND dialog = ActiveDialog();
    if (!dialog) return;
    current_->done_ = true;
    current_->check_(dialog);
  }
  static DuringModal* current_;
  std::function<void(HWND)> check_;
  UINT_PTR timer_ = 0;
  bool done_ = false;
};
DuringModal* DuringModal::current_ = nullptr;

class SkinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    resources_ = LoadLibraryA("RXTessaroMobile_Res.dll");
    ASSERT_NE(nullptr, resources_);
    app.SetResourceHandle(resources_);
  }
  void SetUp() override { SetSkinFiles("", ""); }
  void TearDown() override { SetSkinFiles("", ""); }

  // A skin folder with a 90 x 60 background whose 3 x 3 corners are magenta, and a close button.
  std::string WriteSmallSkin(const std::string& ownSection = "") {
    const std::string dir = TempDir();
    WriteBmp(dir + "bg90.bmp", 90, 60, [](int x, int y) -> uint32_t {
      return (x < 3 || x >= 87) && (y < 3 || y >= 57) ? 0xFF00FF : 0x1E5B3A;
    });
    WriteBmp(dir + "close.bmp", 64, 16, [](int x, int) -> uint32_t { return 0x202020 * (x / 16 + 1); });
    WriteText(dir + "skin.ini", "[QVDLG]\r\nbackgrdbmp=bg90.bmp\r\ntitleclose=close.bmp\r\n" + ownSection);
    SetSkinFiles(dir + "skin.ini", dir);
    return dir;
  }

  static HMODULE resources_;
};
HMODULE SkinTest::resources_ = nullptr;

TEST_F(SkinTest, WithoutSkinNameADialogIsPlain) {
  CQVSkinDlg dialog(kAboutTemplate, "");
  ASSERT_TRUE(dialog.CreateModeless(nullptr));
  HWND hwnd = dialog.Handle();
  EXPECT_FALSE(dialog.Skinned());
  EXPECT_NE(kSkinnedMark, GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(ERROR, GetWindowRgn(hwnd, region));  // no shape
  DeleteObject(region);
  EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION);  // the system's caption stays
  HDC dc = GetDC(hwnd);
  SetTextColor(dc, RGB(1, 2, 3));
  SendMessageA(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDOK)));
  EXPECT_NE(RGB(255, 255, 255), GetTextColor(dc));  // no skin colours
  ReleaseDC(hwnd, dc);
  dialog.DestroyWindow();
}

TEST_F(SkinTest, WithAnEmptySkinFileEveryKeyTakesItsDefault) {
  const std::string dir = TempDir();
  WriteText(dir + "empty.ini", "");
  SetSkinFiles(dir + "empty.ini", "");  // pictures: the default skin beside the program
  CQVSkinDlg dialog(kAboutTemplate, "About");
  ASSERT_TRUE(dialog.CreateModeless(nullptr));
  HWND hwnd = dialog.Handle();
  EXPECT_EQ(kSkinnedMark, GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  EXPECT_EQ(4, dialog.BorderWidth());
  EXPECT_EQ(20, dialog.CaptionHeight());
  RECT rc;
  GetWindowRect(hwnd, &rc);
  ASSERT_EQ(1u, dialog.Strip().Count());
  const RECT close = dialog.Strip().ButtonRect(0);
  EXPECT_EQ(rc.right - rc.left - 6, close.right);
  EXPECT_EQ(3, close.top);
  LOGBRUSH brush;
  ASSERT_TRUE(GetObjectA(dialog.ControlBrush(), sizeof brush, &brush));
  EXPECT_EQ(RGB(128, 128, 128), brush.lbColor);
  EXPECT_EQ(RGB(255, 255, 255), dialog.TitleColour());
  HDC dc = GetDC(hwnd);
  const LRESULT answer = SendMessageA(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(GetDlgItem(hwnd, 29893)));
  EXPECT_EQ(reinterpret_cast<LRESULT>(dialog.ControlBrush()), answer);
  EXPECT_EQ(RGB(255, 255, 255), GetTextColor(dc));
  EXPECT_EQ(TRANSPARENT, GetBkMode(dc));
  ReleaseDC(hwnd, dc);
  const RECT client = dialog.SkinClientRect();
  EXPECT_EQ(4, client.left);
  EXPECT_EQ(20, client.top);
  EXPECT_FALSE(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION);  // the skin draws the caption
  dialog.DestroyWindow();
}

bool Inside(HRGN region, int x, int y) { return PtInRegion(region, x, y) != FALSE; }

TEST_F(SkinTest, ASmallBackgroundGivesItsCellsAndTheWindowKeepsItsCorners) {
  WriteSmallSkin();
  CQVSkinDlg dialog(kAboutTemplate, "About");
  ASSERT_TRUE(dialog.CreateModeless(nullptr));
  HWND hwnd = dialog.Handle();
  EXPECT_EQ(30, dialog.CellSize().cx);
  EXPECT_EQ(20, dialog.CellSize().cy);
  SetWindowPos(hwnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(ERROR, GetWindowRgn(hwnd, region));
  EXPECT_FALSE(Inside(region, 0, 0));
  EXPECT_FALSE(Inside(region, 2, 2));
  EXPECT_TRUE(Inside(region, 3, 0));
  EXPECT_FALSE(Inside(region, 0, 299));
  EXPECT_TRUE(Inside(region, 0, 296));
  EXPECT_FALSE(Inside(region, 399, 0));
  EXPECT_FALSE(Inside(region, 399, 299));
  for (int x = 5; x < 395; x += 13)
    for (int y = 5; y < 295; y += 11) EXPECT_TRUE(Inside(region, x, y)) << x << "," << y;
  DeleteObject(region);
  // The close button follows the right edge.
  EXPECT_EQ(400 - 6, dialog.Strip().ButtonRect(0).right);
  dialog.DestroyWindow();
}

LRESULT HitAt(HWND hwnd, int x, int y) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  return SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left + x, rc.top + y));
}

TEST_F(SkinTest, HitTestAnswersCaptionCloseAndWithResizeTheEdges) {
  WriteSmallSkin("[QVDLG_Sized]\r\nResize=1\r\n");
  for (const char* name : {"About", "Sized"}) {
    SCOPED_TRACE(name);
    CQVSkinDlg dialog(kAboutTemplate, name);
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    HWND hwnd = dialog.Handle();
    SetWindowPos(hwnd, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    const bool sized = std::string(name) == "Sized";
    EXPECT_EQ(HTCAPTION, HitAt(hwnd, 150, 10));
    const RECT close = dialog.Strip().ButtonRect(0);
    EXPECT_EQ(HTCLOSE, HitAt(hwnd, (close.left + close.right) / 2, (close.top + close.bottom) / 2));
    EXPECT_EQ(sized ? HTLEFT : HTCLIENT, HitAt(hwnd, 1, 100));
    EXPECT_EQ(sized ? HTRIGHT : HTCLIENT, HitAt(hwnd, 298, 100));
    EXPECT_EQ(sized ? HTBOTTOM : HTCLIENT, HitAt(hwnd, 150, 198));
    EXPECT_EQ(sized ? HTTOPLEFT : HTCAPTION, HitAt(hwnd, 1, 1));
    EXPECT_EQ(sized ? HTBOTTOMRIGHT : HTCLIENT, HitAt(hwnd, 298, 198));
    EXPECT_EQ(HTCLIENT, HitAt(hwnd, 150, 100));
    dialog.DestroyWindow();
  }
}

TEST_F(SkinTest, TheMaximiseButtonSwitchesBetweenMaximisedAndRestored) {
  const std::string dir = TempDir();
  WriteText(dir + "max.ini", "[QVDLG]\r\nusetitlemax=1\r\n");
  SetSkinFiles(dir + "max.ini", "");  // the default pictures beside the program
  CQVSkinDlg dialog(kAboutTemplate, "About");
  ASSERT_TRUE(dialog.CreateModeless(nullptr));
  HWND hwnd = dialog.Handle();
  ASSERT_EQ(2u, dialog.Strip().Count());
  EXPECT_EQ(kCmdTitleMaximise, dialog.Strip().Command(0));
  const RECT max = dialog.Strip().ButtonRect(0);
  EXPECT_EQ(HTMAXBUTTON, HitAt(hwnd, (max.left + max.right) / 2, (max.top + max.bottom) / 2));
  SendMessageA(hwnd, WM_COMMAND, kCmdTitleMaximise, 0);
  EXPECT_TRUE(IsZoomed(hwnd));
  RECT rc, work;
  GetWindowRect(hwnd, &rc);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work.right - work.left, rc.right - rc.left);
  EXPECT_LE(rc.bottom - rc.top, GetSystemMetrics(SM_CYSCREEN) - 1);
  EXPECT_EQ(rc.right - rc.left - 6, dialog.Strip().ButtonRect(1).right);  // the strip followed
  SendMessageA(hwnd, WM_COMMAND, kCmdTitleMaximise, 0);
  EXPECT_FALSE(IsZoomed(hwnd));
  dialog.DestroyWindow();
}

TEST_F(SkinTest, TheCloseButtonEndsTheDialog) {
  CQVSkinDlg dialog(kAboutTemplate, "About");
  std::vector<int> states;
  DuringModal press([&](HWND hwnd) {
    const RECT close = dialog.Strip().ButtonRect(0);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    const int x = (close.left + close.right) / 2, y = (close.top + close.bottom) / 2;
    SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(rc.left + x, rc.top + y));
    states.push_back(dialog.Strip().ButtonState(0));
    EXPECT_EQ(hwnd, GetCapture());
    POINT client = {rc.left + x, rc.top + y};
    ScreenToClient(hwnd, &client);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    states.push_back(dialog.Strip().ButtonState(0));
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal(nullptr));
  EXPECT_EQ((std::vector<int>{TitleButtonStrip::kPressed, TitleButtonStrip::kNormal}), states);
}

std::string TextOf(HWND hwnd, int id) {
  char text[256] = "";
  GetDlgItemTextA(hwnd, id, text, sizeof text);
  return text;
}

TEST_F(SkinTest, YesNoCancelWithSecondDefaultFocusesNo) {
  CQVMsgBox box("question", MB_YESNOCANCEL | MB_DEFBUTTON2, 0);
  std::vector<std::string> labels;
  bool visible[3] = {};
  HWND focus = nullptr, second = nullptr;
  DuringModal look([&](HWND hwnd) {
    for (int i = 0; i < 3; ++i) {
      labels.push_back(TextOf(hwnd, kMsgBoxButton1 + i));
      visible[i] = IsWindowVisible(GetDlgItem(hwnd, kMsgBoxButton1 + i)) != FALSE;
    }
    focus = GetFocus();
    second = GetDlgItem(hwnd, kMsgBoxButton1 + 1);
    PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(kMsgBoxButton1 + 1, BN_CLICKED), 0);
  });
  EXPECT_EQ(IDNO, box.DoModal(nullptr));
  EXPECT_EQ((std::vector<std::string>{"\xCA\xC7", "\xB7\xF1", "\xC8\xA1\xCF\xFB"}), labels);  // 是 否 取消
  EXPECT_TRUE(visible[0] && visible[1] && visible[2]);
  EXPECT_EQ(second, focus);
  EXPECT_EQ(IDNO, box.CountdownResult());
}

TEST_F(SkinTest, WithoutIconBitsTheBoxShowsTheExclamationIcon) {
  const std::string dir = TempDir();
  WriteText(dir + "empty.ini", "");
  // Pictures from the program folder but no icon file: the system's exclamation icon.
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const std::string folder = dir + "noicons\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* f : {"dialogBK.jpg", "titleclose.bmp", "dlgbutton.bmp"})
    CopyFileA((std::string(cwd) + "\\" + f).c_str(), (folder + f).c_str(), FALSE);
  SetSkinFiles(dir + "empty.ini", folder);
  CQVMsgBox box("no icon bits", MB_OK, 0);
  DuringModal end([](HWND hwnd) { PostMessageA(hwnd, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(IDOK, box.DoModal(nullptr));
  EXPECT_FALSE(box.IconFromSkin());
  EXPECT_EQ(LoadIcon(nullptr, IDI_EXCLAMATION), box.Icon());

  // The default skin beside the program has its own exclamation picture.
  SetSkinFiles("", "");
  CQVMsgBox skinned("no icon bits", MB_OK, 0);
  DuringModal end2([](HWND hwnd) { PostMessageA(hwnd, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(IDOK, skinned.DoModal(nullptr));
  EXPECT_TRUE(skinned.IconFromSkin());
}

TEST_F(SkinTest, ACountdownOfThreeEndsAfterThreeTicksWithTheDefaultResult) {
  CQVMsgBox box("counting", MB_OKCANCEL | MB_DEFBUTTON2, 3);
  std::string firstLabel;
  DuringModal look([&](HWND hwnd) { firstLabel = TextOf(hwnd, kCountdownLabel); });
  const DWORD start = GetTickCount();
  EXPECT_EQ(IDCANCEL, box.DoModal(nullptr));
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 2900u);
  EXPECT_LT(elapsed, 20000u);
  EXPECT_EQ(0, box.SecondsLeft());
  EXPECT_EQ(0u, firstLabel.find("3"));
}

TEST_F(SkinTest, BackslashNShowsTwoLines) {
  CQVMsgBox box("a\\nb", MB_OK, 0);
  std::string shown;
  DuringModal look([&](HWND hwnd) {
    shown = TextOf(hwnd, kMsgBoxText);
    PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(kMsgBoxButton1, BN_CLICKED), 0);
  });
  EXPECT_EQ(IDOK, box.DoModal(nullptr));
  EXPECT_EQ("a\r\nb", shown);
  EXPECT_EQ(2 * box.Geometry().lineHeight, box.Geometry().text.Height());
}

// Counts windows of this thread that became active.
int g_activations = 0;
LRESULT CALLBACK CountActivations(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE) ++g_activations;
  return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(SkinTest, AMissingBackgroundOrCloseButtonMakesDoModalFailAndShowsNothing) {
  const std::string dir = WriteSmallSkin();
  for (const char* ini : {"[QVDLG]\r\nbackgrdbmp=missing.jpg\r\ntitleclose=close.bmp\r\n",
                          "[QVDLG]\r\nbackgrdbmp=bg90.bmp\r\ntitleclose=missing.bmp\r\n"}) {
    WriteText(dir + "broken.ini", ini);
    SetSkinFiles(dir + "broken.ini", dir);
    g_activations = 0;
    HHOOK hook = SetWindowsHookExA(WH_CBT, CountActivations, nullptr, GetCurrentThreadId());
    CQVMsgBox box("never seen", MB_OK, 0);
    EXPECT_EQ(-1, box.DoModal(nullptr)) << ini;
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(0, g_activations) << ini;
  }
}

TEST_F(SkinTest, AboutBoxSizeTitleAndTexts) {
  AboutTexts texts{"Tessaro table client", "Tessaro", "1.05.2026.255", "7", "Qorvan", "(C) 2026"};
  CQVAboutDlg about(texts);
  RECT rc = {};
  std::string title, first, second;
  DuringModal look([&](HWND hwnd) {
    GetWindowRect(hwnd, &rc);
    char t[128];
    GetWindowTextA(hwnd, t, sizeof t);
    title = t;
    first = TextOf(hwnd, kAboutText1);
    second = TextOf(hwnd, kAboutText2);
    PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(IDOK, about.DoModal(nullptr));
  EXPECT_EQ(2 * 4 + 332, rc.right - rc.left);
  EXPECT_EQ(4 + 20 + 85, rc.bottom - rc.top);
  EXPECT_EQ("\xB9\xD8\xD3\xDA Tessaro", title);  // 关于 Tessaro
  EXPECT_EQ("Tessaro table client\nTessaro 1.05.2026.255 Build7", first);
  EXPECT_EQ("Qorvan\n(C) 2026", second);
}

TEST_F(SkinTest, WaitBoxCloseButtonCancels) {
  CQVWaitDlg wait("please wait", 5, nullptr);
  DuringModal close([](HWND hwnd) { PostMessageA(hwnd, WM_COMMAND, kCmdTitleClose, 0); });
  EXPECT_EQ(IDCANCEL, wait.DoModal());
  EXPECT_TRUE(wait.Cancelled());
  EXPECT_EQ(5, wait.Option());
}

TEST_F(SkinTest, HandCursorComesFromTheResourceLibrary) {
  HCURSOR hand = static_cast<HCURSOR>(LoadImageA(resources_, "HANDCURSOR", IMAGE_CURSOR, 32, 32, 0));
  ASSERT_NE(nullptr, hand);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(hand, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(6u, info.xHotspot);
  EXPECT_EQ(0u, info.yHotspot);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
}

// The stand-in for the system's web browser (see with_stand_in_browser.py) records what it
// was asked to open.
TEST_F(SkinTest, ALinkClickOpensItsAddressThroughTheSystem) {
  char recorded[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("SKIN_TEST_OPENED", recorded, sizeof recorded)) GTEST_SKIP() << "no stand-in browser";
  DeleteFileA(recorded);
  CQVWaitDlg wait("see http://127.0.0.1:9/help now", 0, nullptr);
  ASSERT_TRUE(wait.Create());
  HWND text = GetDlgItem(wait.Handle(), kWaitText);
  ShowWindow(wait.Handle(), SW_SHOW);
  UpdateWindow(wait.Handle());
  auto* link = static_cast<CQVLinkStatic*>(winfx::Wnd::FromHandle(text));
  ASSERT_NE(nullptr, link);
  ASSERT_EQ(1u, link->Links().size());
  EXPECT_EQ("http://127.0.0.1:9/help", link->Links()[0].address);
  const RECT r = link->Links()[0].rect;
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageA(text, WM_MOUSEMOVE, 0, at);
  EXPECT_EQ(0, link->ActiveLink());
  EXPECT_EQ(text, GetCapture());
  SendMessageA(text, WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_EQ(-1, link->ActiveLink());
  std::string opened;
  for (int i = 0; i < 300 && opened.find("http") == std::string::npos; ++i) {
    Sleep(100);
    std::ifstream f(recorded);
    std::getline(f, opened);
  }
  EXPECT_NE(std::string::npos, opened.find("http://127.0.0.1:9/help")) << opened;
  wait.DestroyWindow();
}

}  // namespace
}  // namespace skin

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
