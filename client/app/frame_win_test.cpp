// The frame's Windows parts against real Wine windows and the default theme's pictures:
// theme loading and its failures, window shapes, picture buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap_region_win.h"
#include "corner_region_win.h"
#include "image_button_win.h"
#include "log_file.h"
#include "skin_draw_win.h"
#include "theme_win.h"

namespace {

std::string TempPath(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  return std::string(dir) + name;
}

}  // namespace

CLogFile g_logFile(TempPath("frame_win_test.log").c_str());

namespace {

const char* const kPictures[] = {"Lmainback.bmp",    "Lnotactivatetitle.bmp", "Lmainbutton0.bmp", "Lmainbutton1.bmp",
                                 "Lmainbutton2.bmp", "Lmainbutton3.bmp",      "state.bmp",        "LScrollbar.bmp",
                                 "LOKBtn.bmp",       "LMessageDlg.bmp",       "LMessageBtn.bmp",  "LLogo.bmp"};

std::string BinDir() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  *std::strrchr(path, '\\') = '\0';
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A program folder with a copy of the default theme and the current folder set to it.
class ThemeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[64];
    std::snprintf(name, sizeof name, "frame-theme-%lu-%d", GetCurrentProcessId(), counter_++);
    dir_ = TempPath(name);
    CreateDirectoryA(dir_.c_str(), nullptr);
    CreateDirectoryA((dir_ + "\\default").c_str(), nullptr);
    const std::string bin = BinDir();
    for (const char* p : kPictures)
      ASSERT_TRUE(CopyFileA((bin + "\\default\\" + p).c_str(), (dir_ + "\\default\\" + p).c_str(), FALSE)) << p;
    ASSERT_TRUE(CopyFileA((bin + "\\default.thm").c_str(), (dir_ + "\\default.thm").c_str(), FALSE));
    GetCurrentDirectoryA(sizeof previousDir_, previousDir_);
    SetCurrentDirectoryA(dir_.c_str());
    logStart_ = ReadFile(g_logFile.Path()).size();
  }
  void TearDown() override {
    SetCurrentDirectoryA(previousDir_);
    std::string command = "cmd /c rmdir /s /q \"" + dir_ + "\"";
    WinExec(command.c_str(), SW_HIDE);
  }
  std::string LogSinceStart() const { return ReadFile(g_logFile.Path()).substr(logStart_); }
  std::string Theme(const char* file) const { return dir_ + "\\default\\" + file; }

  std::string dir_;
  char previousDir_[MAX_PATH] = "";
  size_t logStart_ = 0;
  static int counter_;
};
int ThemeFolder::counter_ = 0;

TEST_F(ThemeFolder, TheDefaultThemeLoadsWithItsLayout) {
  CTheme theme;
  theme.SetProgramDir(dir_);
  ASSERT_TRUE(theme.InitTheme(1536, 1138)) << LogSinceStart();
  EXPECT_STREQ("default", theme.themeName);
  EXPECT_EQ(1536, theme.width);
  EXPECT_EQ((LayoutRect{0, 28, 1024, 768}), theme.layout.rcBrowser);
  EXPECT_EQ((LayoutRect{792, 424, 1016, 732}), theme.layout.rcChatDlg);  // written with ", "
  EXPECT_EQ((LayoutRect{448, 640, 576, 740}), theme.layout.rcAvatar[0]);  // written with spaces
  BITMAP bm;
  ASSERT_TRUE(GetObjectA(theme.BackPicture(), sizeof bm, &bm));
  EXPECT_EQ(1024, bm.bmWidth);
  EXPECT_EQ(768, bm.bmHeight);
  EXPECT_EQ(theme.BackPicture(), GetCurrentObject(theme.MemDC(), OBJ_BITMAP));
  for (int f = 0; f < 4; ++f) EXPECT_NE(nullptr, theme.FontOf(static_cast<CTheme::Font>(f)));
  EXPECT_TRUE(theme.isCapableMachine == 0 || theme.isCapableMachine == 1);
  EXPECT_EQ(0, theme.isWin9x);
  EXPECT_GT(theme.systemInfo.totalPhysKB, 0u);
}

TEST_F(ThemeFolder, EachMissingPictureFailsWithItsLog) {
  const struct {
    const char* file;
    std::string log;  // empty: the theme loads without it
  } cases[] = {
      {"Lmainback.bmp", "Load Resouce Error::mainback.bmp"},
      {"Lnotactivatetitle.bmp", "Load Resource Error::notactivatetitle.bmp"},
      {"Lmainbutton2.bmp", "Load Resouce Error::mainbutton2.bmp"},
      {"state.bmp", "Load Resouce Error::" + Theme("state.bmp")},
      {"LScrollbar.bmp", "Load Resouce Error::Scrollbar.bmp"},
      {"LOKBtn.bmp", "Load Resouce Error::OKBtn.bmp"},
      {"LMessageDlg.bmp", "Load Resource Error:" + Theme("LMessageDlg.bmp")},
      {"LMessageBtn.bmp", "Load Resouce Error::" + Theme("LMessageBtn.bmp")},
      {"LLogo.bmp", ""},
  };
  const std::string spare = dir_ + "\\spare.bmp";
  for (const auto& c : cases) {
    ASSERT_TRUE(MoveFileA(Theme(c.file).c_str(), spare.c_str())) << c.file;
    const size_t before = LogSinceStart().size();
    CTheme theme;
    theme.SetProgramDir(dir_);
    const bool loaded = theme.InitTheme(1024, 768);
    const std::string log = LogSinceStart().substr(before);
    if (c.log.empty()) {
      EXPECT_TRUE(loaded) << c.file << ": " << log;
      EXPECT_EQ("", log) << c.file;
    } else {
      EXPECT_FALSE(loaded) << c.file;
      EXPECT_NE(std::string::npos, log.find("]" + c.log + "\r\n")) << c.file << ": " << log;
    }
    ASSERT_TRUE(MoveFileA(spare.c_str(), Theme(c.file).c_str()));
  }
}

TEST_F(ThemeFolder, PictureMissingInTheFolderIsTakenFromTheThemeUnderTheCurrentFolder) {
  // The program folder is another one now, holding the layout and every picture but the background.
  const std::string program = dir_ + "\\program";
  CreateDirectoryA(program.c_str(), nullptr);
  CreateDirectoryA((program + "\\default").c_str(), nullptr);
  for (const char* p : kPictures)
    if (std::string(p) != "Lmainback.bmp") CopyFileA(Theme(p).c_str(), (program + "\\default\\" + p).c_str(), FALSE);
  CopyFileA((dir_ + "\\default.thm").c_str(), (program + "\\default.thm").c_str(), FALSE);
  // Under the current folder: "default\mainback.bmp", without the letter.
  ASSERT_TRUE(MoveFileA(Theme("Lmainback.bmp").c_str(), Theme("mainback.bmp").c_str()));
  CTheme theme;
  theme.SetProgramDir(program);
  EXPECT_TRUE(theme.InitTheme(1024, 768)) << LogSinceStart();

  // Without it there either, the load fails.
  ASSERT_TRUE(DeleteFileA(Theme("mainback.bmp").c_str()));
  CTheme without;
  without.SetProgramDir(program);
  EXPECT_FALSE(without.InitTheme(1024, 768));
}

TEST_F(ThemeFolder, ThemeNameComesFromTheIniInTheCurrentFolder) {
  const std::string other = dir_ + "\\green";
  ASSERT_TRUE(MoveFileA((dir_ + "\\default").c_str(), other.c_str()));
  ASSERT_TRUE(MoveFileA((dir_ + "\\default.thm").c_str(), (dir_ + "\\green.thm").c_str()));
  {
    std::ofstream ini(dir_ + "\\RXTessaroMobile.ini");
    ini << "[theme]\r\ntheme=green\r\n";
  }
  CTheme theme;
  theme.SetProgramDir(dir_);
  EXPECT_TRUE(theme.InitTheme(1024, 768)) << LogSinceStart();
  EXPECT_STREQ("green", theme.themeName);
}

TEST_F(ThemeFolder, LayoutWithoutAKeyFailsTheTheme) {
  std::string thm = ReadFile(dir_ + "\\default.thm");
  const size_t at = thm.find("rcCaption=");
  ASSERT_NE(std::string::npos, at);
  thm.replace(at, 2, "xx");
  std::ofstream(dir_ + "\\default.thm", std::ios::binary) << thm;
  CTheme theme;
  theme.SetProgramDir(dir_);
  EXPECT_FALSE(theme.InitTheme(1024, 768));
  EXPECT_NE(std::string::npos, LogSinceStart().find("]Load Resource Error::rcCaption\r\n"));
}

// A bitmap of one row with the given 0xRRGGBB pixels.
winfx::UniqueGdi RowBitmap(const std::vector<uint32_t>& pixels) {
  PixelBitmap source;
  const int n = static_cast<int>(pixels.size());
  if (!source.Create(n, 1)) return winfx::UniqueGdi();
  for (int x = 0; x < n; ++x) SetPixel(source.DC(), x, 0, RGB(pixels[x] >> 16, (pixels[x] >> 8) & 0xFF, pixels[x] & 0xFF));
  HDC screen = GetDC(nullptr);
  HBITMAP ddb = CreateCompatibleBitmap(screen, n, 1);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ddb);
  BitBlt(dc, 0, 0, n, 1, source.DC(), 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  return winfx::UniqueGdi(ddb);
}

TEST(BitmapRegion, LeavesOutExactlyTheKeyColourAtFiveSixFivePrecision) {
  const std::vector<uint32_t> pixels = {0x102030, 0xFF00FF, 0xF803F8, 0xF700FF, 0xFF04FF, 0xFF00F7, 0xFFFFFF};
  const bool in[] = {true, false, false, true, true, true, true};
  winfx::UniqueGdi bitmap = RowBitmap(pixels);
  ASSERT_TRUE(bitmap);
  HRGN region = BitmapRegion(static_cast<HBITMAP>(bitmap.get()), RGB(255, 0, 255));
  ASSERT_NE(nullptr, region);
  for (size_t x = 0; x < pixels.size(); ++x)
    EXPECT_EQ(in[x], PtInRegion(region, static_cast<int>(x), 0) != FALSE) << std::hex << pixels[x];
  DeleteObject(region);
}

TEST(BitmapRegion, ManyRunsAreCombinedInBatches) {
  // 2000 single-pixel runs: more than one batch of region rectangles.
  std::vector<uint32_t> pixels;
  for (int i = 0; i < 2000; ++i) {
    pixels.push_back(0x336699);
    pixels.push_back(0xFF00FF);
  }
  winfx::UniqueGdi bitmap = RowBitmap(pixels);
  HRGN region = BitmapRegion(static_cast<HBITMAP>(bitmap.get()), RGB(255, 0, 255));
  ASSERT_NE(nullptr, region);
  for (int x : {0, 2, 1598, 1600, 1602, 3998}) EXPECT_TRUE(PtInRegion(region, x, 0)) << x;
  for (int x : {1, 1599, 1601, 3999}) EXPECT_FALSE(PtInRegion(region, x, 0)) << x;
  DeleteObject(region);
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FrameTestHost";
    RegisterClassA(&wc);
    theme_.SetProgramDir(BinDir());
    char dir[MAX_PATH];
    GetCurrentDirectoryA(sizeof dir, dir);
    SetCurrentDirectoryA(BinDir().c_str());
    ASSERT_TRUE(theme_.InitTheme(1024, 768));
    SetCurrentDirectoryA(dir);
  }
  HWND Host(int w, int h) {
    HWND hwnd = CreateWindowExA(0, "FrameTestHost", "", WS_POPUP, 0, 0, w, h, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    hosts_.push_back(hwnd);
    return hwnd;
  }
  void TearDown() override {
    for (HWND h : hosts_) DestroyWindow(h);
  }
  CTheme theme_;
  std::vector<HWND> hosts_;
};

TEST_F(Windows, CornersAreCutAtEveryFrameSize) {
  const struct {
    int w, h;
  } sizes[] = {{1024, 768}, {1536, 1138}, {2048, 1508}};
  for (const auto& s : sizes) {
    HWND frame = Host(s.w, s.h);
    ApplyCornerRegion(frame, theme_.MemDC(), 20, RGB(255, 0, 255), s.w, s.h);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(frame, region)) << s.w;
    for (POINT out : {POINT{0, 0}, POINT{s.w - 1, 0}, POINT{0, s.h - 1}, POINT{s.w - 1, s.h - 1}, POINT{1, 2}})
      EXPECT_FALSE(PtInRegion(region, out.x, out.y)) << s.w << ": " << out.x << "," << out.y;
    for (POINT in : {POINT{20, 20}, POINT{s.w / 2, 0}, POINT{0, s.h / 2}, POINT{s.w - 21, s.h - 21}})
      EXPECT_TRUE(PtInRegion(region, in.x, in.y)) << s.w << ": " << in.x << "," << in.y;
    RECT box;
    GetRgnBox(region, &box);
    EXPECT_EQ(s.w, box.right);
    EXPECT_EQ(s.h, box.bottom);
    DeleteObject(region);
  }
}

TEST_F(Windows, SettingTheSameShapeAgainLeavesTheWindowAlone) {
  HWND frame = Host(1024, 768);
  ApplyCornerRegion(frame, theme_.MemDC(), 20, RGB(255, 0, 255), 1024, 768);
  ShowWindow(frame, SW_SHOWNOACTIVATE);
  UpdateWindow(frame);
  ApplyCornerRegion(frame, theme_.MemDC(), 20, RGB(255, 0, 255), 1024, 768);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(frame, &update, FALSE)) << "an equal shape must not ask for a repaint";
}

// Draws the button as its parent would be asked to, into our own pixels.
uint32_t DrawnPixel(CImageButton& button, UINT itemState, int x, int y) {
  PixelBitmap target;
  target.Create(24, 20);
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_BUTTON;
  item.hwndItem = button.Handle();
  item.hDC = target.DC();
  item.rcItem = RECT{0, 0, 24, 20};
  item.itemState = itemState;
  button.DrawItem(item);
  GdiFlush();
  return target.Pixel(x, y);
}

TEST_F(Windows, PictureButtonTakesOneFrameItsShapeAndItsStateFrames) {
  HWND parent = Host(200, 100);
  CImageButton button;
  ASSERT_TRUE(button.Create(parent, 175, RECT{10, 10, 60, 60}));
  HBITMAP picture = theme_.ButtonPicture(2);
  button.SetImage(picture, 4, 0, 250);
  RECT rc;
  GetWindowRect(button.Handle(), &rc);
  EXPECT_EQ(24, rc.right - rc.left);  // one frame of the 96 x 20 picture
  EXPECT_EQ(20, rc.bottom - rc.top);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(ERROR, GetWindowRgn(button.Handle(), region));
  EXPECT_FALSE(PtInRegion(region, 0, 0));  // magenta corner of frame 0
  EXPECT_TRUE(PtInRegion(region, 12, 10));
  DeleteObject(region);

  // Each state draws its own frame: compare with the picture's pixel of that frame.
  PixelBitmap frames;
  frames.Create(96, 20);
  StretchPicture(frames.DC(), 0, 0, 96, 20, picture, 0, 0, 96, 20);
  GdiFlush();
  EXPECT_EQ(frames.Pixel(3, 10), DrawnPixel(button, 0, 3, 10));
  EXPECT_EQ(frames.Pixel(48 + 3, 10), DrawnPixel(button, ODS_SELECTED, 3, 10));
  EXPECT_EQ(frames.Pixel(72 + 3, 10), DrawnPixel(button, ODS_DISABLED | ODS_SELECTED, 3, 10));
  EXPECT_EQ(0, button.FrameFor(CImageButton::kNormal));
  EXPECT_EQ(1, button.FrameFor(CImageButton::kHover));
  EXPECT_EQ(2, button.FrameFor(CImageButton::kPressed));
  EXPECT_EQ(3, button.FrameFor(CImageButton::kDisabled));
  EXPECT_NE(frames.Pixel(3, 10), frames.Pixel(48 + 3, 10)) << "the theme's frames differ";
}

TEST_F(Windows, HoverHoldsTheMouseUntilItLeaves) {
  HWND parent = Host(200, 100);
  ShowWindow(parent, SW_SHOWNOACTIVATE);
  CImageButton button;
  ASSERT_TRUE(button.Create(parent, 174, RECT{10, 10, 34, 30}));
  button.SetImage(theme_.ButtonPicture(1), 4, 0, 250);
  SendMessageA(button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(button.Hovering());
  EXPECT_EQ(button.Handle(), GetCapture());
  SendMessageA(button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 5));  // outside
  EXPECT_FALSE(button.Hovering());
  EXPECT_NE(button.Handle(), GetCapture());
  // With the left button held, moving in does not start hovering.
  SendMessageA(button.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_FALSE(button.Hovering());
  // Hover ends on button-up too.
  SendMessageA(button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(button.Hovering());
  SendMessageA(button.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(button.Hovering());
}

}  // namespace
