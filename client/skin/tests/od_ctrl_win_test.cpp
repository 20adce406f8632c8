// The owner-drawn control library against real Wine windows: its start from a skin folder
// (skin file and the real "ODCtrlRes.dll"), the failure boxes, the reload message, pictures
// of every kind decoded from the module, and controls drawn with the skin's values.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "about_dlg_win.h"
#include "app_win.h"
#include "log_file.h"
#include "msg_box_win.h"
#include "od_button_win.h"
#include "od_ctrl_win.h"
#include "od_draw_win.h"
#include "od_edit_win.h"
#include "od_frame_win.h"
#include "od_menu_win.h"
#include "od_progress_win.h"
#include "od_scrollbar_win.h"

CLogFile g_logFile("od_ctrl_win_test.log");

namespace od {
namespace {

class TestApp : public winfx::App {};
TestApp app;

const std::string kShareSkinDir = std::string(TESS_SHARE_DIR_W) + "\\odctrls\\";

std::string SkinDir(const char* name) {
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  std::string dir = std::string(base) + "od_ctrl_win_test";
  CreateDirectoryA(dir.c_str(), nullptr);
  dir += std::string("\\") + name;
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir + "\\";
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A skin folder with the real resource module and a skin file of the given text.
std::string MakeSkin(const char* name, const std::string& ini) {
  const std::string dir = SkinDir(name);
  CopyFileA((kShareSkinDir + "ODCtrlRes.dll").c_str(), (dir + "ODCtrlRes.dll").c_str(), FALSE);
  WriteText(dir + "skin.ini", ini);
  return dir;
}

// Answers the boxes shown while `run` runs: records each box's texts and presses OK.
std::string* g_boxTexts = nullptr;

BOOL CALLBACK CollectText(HWND child, LPARAM) {
  char text[512] = "";
  GetWindowTextA(child, text, sizeof text);
  if (*text) *g_boxTexts += std::string(text) + "\n";
  return TRUE;
}

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = GetActiveWindow();
  if (!box || !IsWindowVisible(box) || !g_boxTexts) return;
  EnumChildWindows(box, &CollectText, 0);
  *g_boxTexts += "--\n";
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

std::string AnswerBoxes(const std::function<void()>& run) {
  std::string texts;
  g_boxTexts = &texts;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &AnswerBox);
  run();
  KillTimer(nullptr, timer);
  g_boxTexts = nullptr;
  return texts;
}

// Runs `look` once on the modal dialog that comes up, after it has been drawn.
std::function<void(HWND)>* g_look = nullptr;

void CALLBACK LookOnce(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = GetActiveWindow();
  if (!box || !IsWindowVisible(box) || !g_look) return;
  KillTimer(nullptr, timer);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  auto look = g_look;
  g_look = nullptr;
  (*look)(box);
}

INT_PTR DuringModal(const std::function<INT_PTR()>& run, std::function<void(HWND)> look) {
  g_look = &look;
  SetTimer(nullptr, 0, 300, &LookOnce);
  const INT_PTR result = run();
  g_look = nullptr;
  return result;
}

DWORD WINAPI SendChangeTheme(void* target) {
  SendMessageA(static_cast<HWND>(target), RegisterWindowMessageA("ChangeThemeMsg"), 0, 0);
  return 0;
}

COLORREF PixelOf(HDC dc, int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }

// What a control paints, read back from a memory bitmap.
class Canvas {
 public:
  Canvas(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC Dc() const { return dc_; }
  COLORREF At(int x, int y) const { return PixelOf(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

bool Near(COLORREF a, COLORREF b, int tolerance = 24) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class OdCtrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HMODULE resources = LoadLibraryA("RXTessaroMobile_Res.dll");
    ASSERT_NE(nullptr, resources);
    app.SetResourceHandle(resources);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
  }
  void TearDown() override { ODCtrl::Shutdown(); }
};

TEST_F(OdCtrlTest, ResFileWithoutBackslashLoadsFromTheSkinFilesFolder) {
  const std::string dir = MakeSkin("beside", "[Resource]\r\nResFile=ODCtrlRes.dll\r\n");
  std::string boxes;
  int result = 0;
  boxes = AnswerBoxes([&] { result = ODCtrl::Start((dir + "skin.ini").c_str(), 1); });
  EXPECT_EQ(1, result);
  EXPECT_EQ("", boxes);
  EXPECT_TRUE(ODCtrl::Started());
  char loaded[MAX_PATH] = "";
  GetModuleFileNameA(ODCtrl::ResourceModule(), loaded, sizeof loaded);
  EXPECT_EQ(0, lstrcmpiA((dir + "ODCtrlRes.dll").c_str(), loaded)) << loaded;
  // The theme window marks itself.
  HWND theme = ODCtrl::ThemeWindow();
  ASSERT_NE(nullptr, theme);
  EXPECT_EQ(reinterpret_cast<HANDLE>(0x1000), GetPropA(theme, "ODCtrl"));
  EXPECT_EQ(reinterpret_cast<HANDLE>(0x1000), GetPropA(theme, "ODThemeWnd"));
  EXPECT_FALSE(IsWindowVisible(theme));
}

TEST_F(OdCtrlTest, ASecondStartReturnsOneWithoutReadingAnything) {
  const std::string dir = MakeSkin("twice", "[ODButton]\r\nColorBkOut=#255#0#0\r\n");
  ASSERT_EQ(1, ODCtrl::Start((dir + "skin.ini").c_str(), 1));
  const HMODULE module = ODCtrl::ResourceModule();
  const unsigned generation = ODCtrl::Generation();
  WriteText(dir + "skin.ini", "[ODButton]\r\nColorBkOut=#0#0#255\r\n");
  std::string boxes;
  boxes = AnswerBoxes([&] { EXPECT_EQ(1, ODCtrl::Start("Z:\\no\\such\\skin.ini", 1)); });
  EXPECT_EQ("", boxes);
  EXPECT_EQ(RGB(255, 0, 0), ODCtrl::Skin().button.colorBkOut);
  EXPECT_EQ(module, ODCtrl::ResourceModule());
  EXPECT_EQ(generation, ODCtrl::Generation());
}

TEST_F(OdCtrlTest, AMissingSkinFileShowsItsBoxAndTheStartGoesOnWithDefaults) {
  const std::string dir = MakeSkin("nofile", "");
  DeleteFileA((dir + "skin.ini").c_str());
  int result = 0;
  const std::string boxes = AnswerBoxes([&] { result = ODCtrl::Start((dir + "skin.ini").c_str(), 1); });
  EXPECT_EQ(1, result);
  EXPECT_NE(std::string::npos, boxes.find(kConfigMissingText)) << boxes;
  EXPECT_EQ(std::string::npos, boxes.find(kResourceMissingText)) << boxes;
  EXPECT_EQ(SkinSet().button.colorBkOut, ODCtrl::Skin().button.colorBkOut);
  EXPECT_NE(nullptr, ODCtrl::ResourceModule());  // the default name, beside where the file should be
}

TEST_F(OdCtrlTest, AMissingResourceModuleShowsItsBoxAndTheStartFails) {
  const std::string dir = MakeSkin("nomodule", "[Resource]\r\nResFile=NoSuchSkin.dll\r\n");
  int result = -1;
  const std::string boxes = AnswerBoxes([&] { result = ODCtrl::Start((dir + "skin.ini").c_str(), 1); });
  EXPECT_EQ(0, result);
  EXPECT_FALSE(ODCtrl::Started());
  EXPECT_NE(std::string::npos, boxes.find(kResourceMissingText)) << boxes;
  EXPECT_EQ(std::string::npos, boxes.find(kConfigMissingText)) << boxes;
  EXPECT_EQ(nullptr, ODCtrl::ResourceModule());
}

TEST_F(OdCtrlTest, PicturesOfEveryKindComeFromTheModule) {
  ASSERT_EQ(1, ODCtrl::Start((kShareSkinDir + "rxTessaroMobile_skn.ini").c_str(), 1));
  struct Case {
    int id;
    const char* kind;
    int w, h;
  } cases[] = {{101, "PNG", 288, 24}, {102, "GIF", 14, 14}, {110, "BMP", 48, 30}, {120, "JPEG", 240, 180},
               {150, "plain bitmap", 8, 22}};
  for (const Case& c : cases) {
    const SIZE size = ImageSize(c.id);
    EXPECT_EQ(c.w, size.cx) << c.kind;
    EXPECT_EQ(c.h, size.cy) << c.kind;
  }
  EXPECT_EQ(nullptr, ODCtrl::Image(999));
  EXPECT_NE(nullptr, ODCtrl::Cursor(201));
  // The pictures' colours: the JPEG cloth is dark jade, the BMP title's gold rule at its foot.
  Canvas canvas(240, 180);
  ASSERT_TRUE(DrawImage(canvas.Dc(), RECT{0, 0, 240, 180}, 120));
  EXPECT_TRUE(Near(RGB(0x24, 0x54, 0x3A), canvas.At(120, 2), 30)) << std::hex << canvas.At(120, 2);
  ASSERT_TRUE(DrawImage(canvas.Dc(), RECT{0, 0, 48, 30}, 110));
  EXPECT_TRUE(Near(RGB(0xD8, 0xB3, 0x4A), canvas.At(30, 29), 8)) << std::hex << canvas.At(30, 29);
  // Magenta is left out: the GIF mark's corner keeps what was under it.
  FillSolid(canvas.Dc(), RECT{0, 0, 14, 14}, RGB(1, 2, 3));
  ASSERT_TRUE(DrawImage(canvas.Dc(), RECT{0, 0, 14, 14}, 102));
  EXPECT_EQ(RGB(1, 2, 3), canvas.At(0, 0));
  EXPECT_TRUE(Near(RGB(0xF6, 0xEF, 0xDB), canvas.At(4, 10), 10)) << std::hex << canvas.At(4, 10);
}

// A skinned pop-up frame with one push button and a progress bar, on screen.
class Shown {
 public:
  Shown() {
    winfx::Wnd::RegisterWindowClass("OdTestFrame", 0);
    frame.Create(0, "OdTestFrame", "frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 300, 160);
    frame.Take(frame.Handle());
    HWND b = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 50, 100, 30,
                             frame.Handle(), reinterpret_cast<HMENU>(1), nullptr, nullptr);
    button.Take(b);
    HWND p = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 20, 100, 200, 20, frame.Handle(),
                             reinterpret_cast<HMENU>(2), nullptr, nullptr);
    SendMessageA(p, PBM_SETPOS, 50, 0);
    progress.Take(p);
    Pump();
  }
  // One more child of the frame, at client coordinates.
  HWND Child(const char* cls, const char* text, DWORD style, DWORD exStyle, int x, int y, int w, int h) {
    static int id = 100;
    HWND hwnd = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, frame.Handle(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), nullptr, nullptr);
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return hwnd;
  }
  // How many pixels of a control's client area the screen shows near `colour`.
  static int CountOnScreen(HWND hwnd, COLORREF colour, int tolerance = 12, RECT area = RECT{0, 0, 0, 0}) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (area.right > area.left) IntersectRect(&rc, &rc, &area);
    POINT at = {0, 0};
    ClientToScreen(hwnd, &at);
    Canvas copy(rc.right, rc.bottom);
    HDC screen = GetDC(nullptr);
    BitBlt(copy.Dc(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, screen, at.x + rc.left, at.y + rc.top,
           SRCCOPY);
    ReleaseDC(nullptr, screen);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) n += Near(copy.At(x, y), colour, tolerance) ? 1 : 0;
    return n;
  }
  // A part of a window's client area as the screen shows it.
  static std::vector<COLORREF> Capture(HWND hwnd, const RECT& area) {
    POINT at = {area.left, area.top};
    ClientToScreen(hwnd, &at);
    const int w = area.right - area.left, h = area.bottom - area.top;
    Canvas copy(w, h);
    HDC screen = GetDC(nullptr);
    BitBlt(copy.Dc(), 0, 0, w, h, screen, at.x, at.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(copy.At(x, y));
    return pixels;
  }
  static void Pump() {
    for (int i = 0; i < 10; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(20);
    }
  }
  // A pixel of a control as the screen shows it.
  static COLORREF ScreenPixel(HWND hwnd, int x, int y) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    POINT pt = {x, y};
    ClientToScreen(hwnd, &pt);
    HDC screen = GetDC(nullptr);
    const COLORREF c = PixelOf(screen, pt.x, pt.y);
    ReleaseDC(nullptr, screen);
    return c;
  }
  COdFrame frame;
  COdButton button;
  COdProgress progress;
};

TEST_F(OdCtrlTest, ChangeThemeMsgFromOutsideReloadsEverySectionAndTheScreenShowsIt) {
  const std::string dir = MakeSkin("reload",
                                   "[ODButton]\r\nColorBkOut=#0#0#255\r\nColorBkIn=#0#0#255\r\n"
                                   "[ODProgress]\r\nBarStartColor=#0#255#0\r\nBarEndColor=#0#255#0\r\n");
  ASSERT_EQ(1, ODCtrl::Start((dir + "skin.ini").c_str(), 1));
  Shown shown;
  // The button's face low down (the gradient ends in its colour), the bar's filled left part.
  EXPECT_TRUE(Near(RGB(0, 0, 255), Shown::ScreenPixel(shown.button.Handle(), 50, 26), 12))
      << std::hex << Shown::ScreenPixel(shown.button.Handle(), 50, 26);
  EXPECT_TRUE(Near(RGB(0, 255, 0), Shown::ScreenPixel(shown.progress.Handle(), 10, 10), 12));
  EXPECT_FALSE(Near(RGB(0, 255, 0), Shown::ScreenPixel(shown.progress.Handle(), 190, 10), 40));

  WriteText(dir + "skin.ini",
            "[ODButton]\r\nColorBkOut=#255#0#0\r\nColorBkIn=#255#0#0\r\n"
            "[ODProgress]\r\nBarStartColor=#255#0#255\r\nBarEndColor=#255#0#255\r\n[SBContainer]\r\nScrollSize=9\r\n");
  // Found as any program finds it: a top-level window with both marks, and the registered message.
  struct Find {
    static BOOL CALLBACK One(HWND hwnd, LPARAM lp) {
      if (GetPropA(hwnd, "ODThemeWnd") == reinterpret_cast<HANDLE>(0x1000) &&
          GetPropA(hwnd, "ODCtrl") == reinterpret_cast<HANDLE>(0x1000)) {
        *reinterpret_cast<HWND*>(lp) = hwnd;
        return FALSE;
      }
      return TRUE;
    }
  };
  HWND theme = nullptr;
  EnumWindows(&Find::One, reinterpret_cast<LPARAM>(&theme));
  ASSERT_NE(nullptr, theme);
  const unsigned before = ODCtrl::Generation();
  HANDLE sender = CreateThread(nullptr, 0, &SendChangeTheme, theme, 0, nullptr);
  while (MsgWaitForMultipleObjects(1, &sender, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) Shown::Pump();
  CloseHandle(sender);
  EXPECT_EQ(before + 1, ODCtrl::Generation());
  EXPECT_EQ(RGB(255, 0, 0), ODCtrl::Skin().button.colorBkOut);
  EXPECT_EQ(9, ODCtrl::Skin().scrollContainer.scrollSize);
  EXPECT_EQ(SkinSet().edit.bkgndColor, ODCtrl::Skin().edit.bkgndColor);
  EXPECT_TRUE(Near(RGB(255, 0, 0), Shown::ScreenPixel(shown.button.Handle(), 50, 26), 12))
      << std::hex << Shown::ScreenPixel(shown.button.Handle(), 50, 26);
  EXPECT_TRUE(Near(RGB(255, 0, 255), Shown::ScreenPixel(shown.progress.Handle(), 10, 10), 12));
}

TEST_F(OdCtrlTest, ASkinnedButtonDrawsItsPictureFrameForItsState) {
  ASSERT_EQ(1, ODCtrl::Start((kShareSkinDir + "rxTessaroMobile_skn.ini").c_str(), 1));
  Shown shown;
  // The sample skin's button picture: frame 0 (normal) is darker at the foot than frame 1.
  const COLORREF normal = Shown::ScreenPixel(shown.button.Handle(), 50, 24);
  shown.button.ForceHot(true);
  const COLORREF hot = Shown::ScreenPixel(shown.button.Handle(), 50, 24);
  EXPECT_NE(normal, hot);
  EXPECT_GT(GetGValue(normal), GetRValue(normal));  // jade
  EnableWindow(shown.button.Handle(), FALSE);
  const COLORREF disabled = Shown::ScreenPixel(shown.button.Handle(), 50, 24);
  EXPECT_TRUE(std::abs(GetRValue(disabled) - GetGValue(disabled)) < 40) << std::hex << disabled;  // grey
}


// The system edit lays its text out; the skin colours what it drew: the selection in the
// skin's selection colours (none of the system's highlight left), the text over the skin's
// background picture (cream paper, lighter at the top) instead of the plain colour.
TEST_F(OdCtrlTest, AnEditShowsTheSkinsSelectionColoursAndBackgroundPicture) {
  const std::string dir = MakeSkin("edit", "[ODEdit]\r\nSelBkgndColor=#0#0#255\r\nSelTextColor=#255#255#0\r\n"
                                           "BkgndColor=#255#255#255\r\nBkMode=1\r\nBkImg=185\r\nBorderWidth=0\r\n"
                                           "PwdChar=#\r\nUsePwdImg=1\r\nPwdImg=180\r\n");
  ASSERT_EQ(1, ODCtrl::Start((dir + "skin.ini").c_str(), 1));
  Shown shown;
  COdEdit edit;
  ASSERT_TRUE(edit.Take(shown.Child("EDIT", "Tessaro abcdef", ES_AUTOHSCROLL | ES_NOHIDESEL, 0, 20, 10, 200, 24)));
  SendMessageA(edit.Handle(), EM_SETSEL, 0, 7);
  EXPECT_GT(Shown::CountOnScreen(edit.Handle(), RGB(0, 0, 255)), 60);
  EXPECT_GT(Shown::CountOnScreen(edit.Handle(), RGB(255, 255, 0), 40), 10);  // the selected letters
  EXPECT_EQ(0, Shown::CountOnScreen(edit.Handle(), GetSysColor(COLOR_HIGHLIGHT), 6));
  const COLORREF top = Shown::ScreenPixel(edit.Handle(), 190, 1), middle = Shown::ScreenPixel(edit.Handle(), 190, 14);
  EXPECT_GT(GetBValue(top), GetBValue(middle) + 12) << std::hex << top << " " << middle;
  EXPECT_LT(GetBValue(middle), 235) << std::hex << middle;  // not the plain white
  // No selection: nothing of the selection colour.
  SendMessageA(edit.Handle(), EM_SETSEL, 3, 3);
  EXPECT_EQ(0, Shown::CountOnScreen(edit.Handle(), RGB(0, 0, 255)));
  // A password box: the skin's character, and its padlock picture (gold) at the right end.
  COdEdit password;
  ASSERT_TRUE(password.Take(shown.Child("EDIT", "secret", ES_PASSWORD | ES_AUTOHSCROLL, 0, 20, 40, 200, 24)));
  EXPECT_EQ('#', static_cast<char>(SendMessageA(password.Handle(), EM_GETPASSWORDCHAR, 0, 0)));
  EXPECT_GT(Shown::CountOnScreen(password.Handle(), RGB(0xD8, 0xB3, 0x4A), 30, RECT{180, 2, 200, 20}), 12);
}

// A button that sits on a picture (WS_EX_TRANSPARENT) takes the transparent picture, a gold
// outline that lets the frame's colour through; with DefaultMakeIrregular every push button
// takes the shape of its picture: corners out, the inside of an outline in.
TEST_F(OdCtrlTest, TransparentButtonsTakeTheirPicturesAndIrregularOnesTheirShape) {
  const std::string dir = MakeSkin("trans", "[ODButton]\r\nImageBtnOut=101\r\nTransBtnOut=106\r\n"
                                            "DefaultMakeIrregular=1\r\n[ODDialog]\r\nClientBkImg=0\r\n"
                                            "ClientStartColor=#10#20#30\r\nClientEndColor=#10#20#30\r\n");
  ASSERT_EQ(1, ODCtrl::Start((dir + "skin.ini").c_str(), 1));
  Shown shown;
  COdButton ghost;
  ASSERT_TRUE(ghost.Take(shown.Child("BUTTON", "", BS_PUSHBUTTON, WS_EX_TRANSPARENT, 140, 50, 100, 30)));
  EXPECT_TRUE(Near(RGB(10, 20, 30), Shown::ScreenPixel(ghost.Handle(), 20, 15), 8))
      << std::hex << Shown::ScreenPixel(ghost.Handle(), 20, 15);
  EXPECT_TRUE(Near(RGB(0xD8, 0xB3, 0x4A), Shown::ScreenPixel(ghost.Handle(), 50, 1), 40))
      << std::hex << Shown::ScreenPixel(ghost.Handle(), 50, 1);
  const COLORREF face = Shown::ScreenPixel(shown.button.Handle(), 20, 15);
  EXPECT_GT(GetGValue(face), GetRValue(face) + 30) << std::hex << face;  // the ordinary one: jade
  for (COdButton* b : {&shown.button, &ghost}) {
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(b->Handle(), shape));
    EXPECT_FALSE(PtInRegion(shape, 0, 0));
    EXPECT_TRUE(PtInRegion(shape, 50, 15));
    EXPECT_TRUE(PtInRegion(shape, 4, 15));
    DeleteObject(shape);
  }
}

// The slider follows the pointer in the skin's picture while it is dragged, and the parent
// is told as by any scroll bar; the arrows scroll by lines.
TEST_F(OdCtrlTest, TheSliderIsDrawnByTheSkinWhileDragged) {
  ASSERT_EQ(1, ODCtrl::Start((kShareSkinDir + "rxTessaroMobile_skn.ini").c_str(), 1));
  Shown shown;
  std::vector<std::pair<int, int>> told;
  COdScrollBar bar;
  shown.frame.On(WM_HSCROLL, [&](WPARAM wp, LPARAM lp) -> LRESULT {
    told.emplace_back(LOWORD(wp), HIWORD(wp));
    if (LOWORD(wp) == SB_THUMBPOSITION) SetScrollPos(reinterpret_cast<HWND>(lp), SB_CTL, HIWORD(wp), TRUE);
    return 0;
  });
  ASSERT_TRUE(bar.Take(shown.Child("SCROLLBAR", "", SBS_HORZ, 0, 20, 130, 240, 16)));
  SCROLLINFO si = {sizeof si, SIF_ALL, 0, 99, 20, 0, 0};
  SetScrollInfo(bar.Handle(), SB_CTL, &si, TRUE);
  // 16-pixel arrows, a slider of 208 * 20 / 100 = 41 pixels at 16.
  auto slider = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) > 110 && GetBValue(c) < 150; };
  ASSERT_TRUE(slider(Shown::ScreenPixel(bar.Handle(), 36, 8))) << std::hex << Shown::ScreenPixel(bar.Handle(), 36, 8);
  SendMessageA(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(36, 8));
  EXPECT_TRUE(bar.Dragging());
  SendMessageA(bar.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(116, 8));
  Shown::Pump();
  EXPECT_TRUE(slider(Shown::ScreenPixel(bar.Handle(), 116, 8))) << std::hex << Shown::ScreenPixel(bar.Handle(), 116, 8);
  EXPECT_FALSE(slider(Shown::ScreenPixel(bar.Handle(), 36, 8))) << std::hex << Shown::ScreenPixel(bar.Handle(), 36, 8);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(std::make_pair(static_cast<int>(SB_THUMBTRACK), 38), told.back());  // 80 of 167 pixels of 79 steps
  EXPECT_EQ(0, GetScrollPos(bar.Handle(), SB_CTL));  // only the parent moves it
  SendMessageA(bar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(116, 8));
  EXPECT_FALSE(bar.Dragging());
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(std::make_pair(static_cast<int>(SB_THUMBPOSITION), 38), told[told.size() - 2]);
  EXPECT_EQ(SB_ENDSCROLL, told.back().first);
  EXPECT_EQ(38, GetScrollPos(bar.Handle(), SB_CTL));
  EXPECT_TRUE(slider(Shown::ScreenPixel(bar.Handle(), 116, 8)));
  told.clear();
  SendMessageA(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(232, 8));
  SendMessageA(bar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(232, 8));
  ASSERT_EQ(2u, told.size());
  EXPECT_EQ(SB_LINEDOWN, told[0].first);
  EXPECT_EQ(SB_ENDSCROLL, told[1].first);
}

// TitleMove: the title text travels across its band, step by step; "0.0" keeps it still.
TEST_F(OdCtrlTest, AMovingTitleTravelsAcrossItsBand) {
  for (const char* move : {"3.0", "0.0"}) {
    const std::string dir = MakeSkin("title", std::string("[ODDialog]\r\nTitleMove=") + move + "\r\n");
    ASSERT_EQ(1, ODCtrl::Start((dir + "skin.ini").c_str(), 1));
    Shown shown;
    SetWindowTextA(shown.frame.Handle(), "MOVING TITLE");
    Shown::Pump();
    const std::vector<COLORREF> before = Shown::Capture(shown.frame.Handle(), RECT{0, 0, 220, 24});
    const int offset = shown.frame.TitleOffset();
    Shown::Pump();
    Shown::Pump();
    const bool moved = shown.frame.TitleOffset() > offset;
    const bool changed = Shown::Capture(shown.frame.Handle(), RECT{0, 0, 220, 24}) != before;
    EXPECT_EQ(std::string(move) != "0.0", moved) << move;
    EXPECT_EQ(std::string(move) != "0.0", changed) << move;
    ODCtrl::Shutdown();
  }
}

// A real pop-up menu's window shows the skin's edge pictures over its frame: the rim and the
// light line inside it on every side.
std::vector<COLORREF>* g_menuEdges = nullptr;

void CALLBACK LookAtMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND menu = FindWindowA("#32768", nullptr);
  if (!menu || !IsWindowVisible(menu) || !g_menuEdges) return;
  KillTimer(nullptr, timer);
  RECT rc;
  GetWindowRect(menu, &rc);
  const int midX = (rc.left + rc.right) / 2, midY = (rc.top + rc.bottom) / 2;
  const POINT points[] = {{rc.left, midY}, {rc.left + 1, midY}, {midX, rc.top + 1}, {rc.right - 2, midY},
                          {midX, rc.bottom - 2}, {rc.left, rc.top}};
  HDC screen = GetDC(nullptr);
  for (const POINT& p : points) g_menuEdges->push_back(PixelOf(screen, p.x, p.y));
  ReleaseDC(nullptr, screen);
  EndMenu();
}

TEST_F(OdCtrlTest, APopUpMenuShowsTheSkinsEdgePictures) {
  ASSERT_EQ(1, ODCtrl::Start((kShareSkinDir + "rxTessaroMobile_skn.ini").c_str(), 1));
  Shown shown;
  COdMenu menu;
  menu.Add(1, "Deal");
  menu.AddSeparator();
  menu.Add(2, "Leave");
  shown.frame.On(WM_MEASUREITEM, [&](WPARAM, LPARAM lp) -> LRESULT {
    return menu.Measure(shown.frame.Handle(), reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
  });
  shown.frame.On(WM_DRAWITEM, [&](WPARAM, LPARAM lp) -> LRESULT {
    return menu.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
  });
  std::vector<COLORREF> edges;
  g_menuEdges = &edges;
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, &LookAtMenu);
  SetForegroundWindow(shown.frame.Handle());
  EXPECT_EQ(0, menu.Track(shown.frame.Handle(), POINT{120, 120}));
  KillTimer(nullptr, timer);
  g_menuEdges = nullptr;
  ASSERT_EQ(6u, edges.size());
  const COLORREF rim = RGB(0xB8, 0x89, 0x2F), light = RGB(0xF6, 0xD7, 0x7A);
  EXPECT_TRUE(Near(rim, edges[0], 8)) << std::hex << edges[0];
  EXPECT_TRUE(Near(light, edges[1], 8)) << std::hex << edges[1];
  EXPECT_TRUE(Near(light, edges[2], 8)) << std::hex << edges[2];
  EXPECT_TRUE(Near(light, edges[3], 8)) << std::hex << edges[3];
  EXPECT_TRUE(Near(light, edges[4], 8)) << std::hex << edges[4];
  EXPECT_TRUE(Near(rim, edges[5], 8)) << std::hex << edges[5];
}

// The about box's two texts are the library's static fields once it has started: the skin's
// border and background around them on the screen; without the library they stay texts on
// the dialog's own skin.
TEST_F(OdCtrlTest, TheAboutBoxTextsAreTheLibrarysFieldsOnceItHasStarted) {
  const skin::AboutTexts texts{"Tessaro table client", "Tessaro", "1.05", "7", "Qorvan", "(C) 2026"};
  auto fieldPixels = [&](COLORREF* corner, COLORREF* inside, std::string* text) {
    skin::CQVAboutDlg about(texts);
    EXPECT_EQ(IDOK, DuringModal([&] { return about.DoModal(nullptr); }, [&](HWND box) {
                HWND field = GetDlgItem(box, skin::kAboutText2);
                RECT rc;
                GetClientRect(field, &rc);
                POINT at[2] = {{0, 0}, {6, rc.bottom - 4}};
                MapWindowPoints(field, nullptr, at, 2);
                HDC screen = GetDC(nullptr);
                *corner = PixelOf(screen, at[0].x, at[0].y);
                *inside = PixelOf(screen, at[1].x, at[1].y);
                ReleaseDC(nullptr, screen);
                char t[128] = "";
                GetWindowTextA(field, t, sizeof t);
                *text = t;
                PostMessageA(box, WM_COMMAND, IDOK, 0);
              }));
  };
  const std::string dir = MakeSkin("about", "[ODStatic]\r\nBorderColor=#255#0#0\r\nBorderWidth=2\r\nBkMode=0\r\n"
                                            "BkStartColor=#0#0#255\r\nBkEndColor=#0#0#255\r\n");
  ASSERT_EQ(1, ODCtrl::Start((dir + "skin.ini").c_str(), 1));
  COLORREF corner = 0, inside = 0;
  std::string text;
  fieldPixels(&corner, &inside, &text);
  EXPECT_TRUE(Near(RGB(255, 0, 0), corner, 12)) << std::hex << corner;
  EXPECT_TRUE(Near(RGB(0, 0, 255), inside, 12)) << std::hex << inside;
  EXPECT_EQ("Qorvan\n(C) 2026", text);

  ODCtrl::Shutdown();
  fieldPixels(&corner, &inside, &text);
  EXPECT_FALSE(Near(RGB(255, 0, 0), corner, 40)) << std::hex << corner;
  EXPECT_FALSE(Near(RGB(0, 0, 255), inside, 40)) << std::hex << inside;
  EXPECT_EQ("Qorvan\n(C) 2026", text);
}

}  // namespace
}  // namespace od
