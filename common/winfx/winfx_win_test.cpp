// The framework's dispatch, dialogs from templates and profile, against real Wine windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "app_win.h"
#include "dialog_win.h"
#include "folders_win.h"
#include "regions_win.h"
#include "registry_win.h"
#include "wait_win.h"
#include "wnd_win.h"

namespace {

class TestApp : public winfx::App {};
TestApp app;

TEST(Wnd, MessagesReachTheirHandlersAndTheRestTheDefault) {
  ASSERT_TRUE(winfx::Wnd::RegisterWindowClass("WinfxTestWnd", 0));
  winfx::Wnd wnd;
  int seen = 0;
  wnd.On(WM_APP + 1, [&](WPARAM wp, LPARAM lp) -> LRESULT {
    seen = static_cast<int>(wp + lp);
    return 42;
  });
  ASSERT_TRUE(wnd.Create(0, "WinfxTestWnd", "title", WS_POPUP, 0, 0, 100, 50));
  EXPECT_EQ(&wnd, winfx::Wnd::FromHandle(wnd.Handle()));
  EXPECT_EQ(42, SendMessageA(wnd.Handle(), WM_APP + 1, 3, 4));
  EXPECT_EQ(7, seen);
  char text[16] = "";
  GetWindowTextA(wnd.Handle(), text, sizeof text);  // WM_GETTEXT has no handler: the default answers
  EXPECT_STREQ("title", text);
  HWND hwnd = wnd.Handle();
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(nullptr, wnd.Handle());
  EXPECT_EQ(nullptr, winfx::Wnd::FromHandle(hwnd));
}

TEST(Wnd, UnicodeWindowsGetUtf16CharactersAndTheirDefault) {
  ASSERT_TRUE(winfx::Wnd::RegisterWindowClassW(L"WinfxTestWndW", 0));
  winfx::Wnd wnd;
  std::vector<WPARAM> chars;
  wnd.On(WM_CHAR, [&](WPARAM wp, LPARAM) -> LRESULT {
    chars.push_back(wp);
    return 0;
  });
  ASSERT_TRUE(wnd.CreateW(0, L"WinfxTestWndW", L"\x9EBB\x5C06", WS_POPUP, 0, 0, 100, 50));
  EXPECT_TRUE(IsWindowUnicode(wnd.Handle()));
  SendMessageW(wnd.Handle(), WM_CHAR, 0x4E2D, 1);  // one UTF-16 unit, not two code-page bytes
  EXPECT_EQ(std::vector<WPARAM>{0x4E2D}, chars);
  wchar_t text[16] = L"";
  GetWindowTextW(wnd.Handle(), text, 16);
  EXPECT_STREQ(L"\x9EBB\x5C06", text);
  EXPECT_TRUE(wnd.DestroyWindow());
}

TEST(Wnd, CentresOnItsOwnerUnlessTheOwnerIsMinimisedOrHidden) {
  ASSERT_TRUE(winfx::Wnd::RegisterWindowClass("WinfxTestWnd", 0));
  winfx::Wnd owner, popup;
  ASSERT_TRUE(owner.Create(0, "WinfxTestWnd", "owner", WS_POPUP | WS_VISIBLE, 100, 80, 400, 300));
  ASSERT_TRUE(popup.Create(0, "WinfxTestWnd", "popup", WS_POPUP, 0, 0, 200, 100, owner.Handle()));
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const POINT onWork = {work.left + (work.right - work.left - 200) / 2, work.top + (work.bottom - work.top - 100) / 2};
  auto at = [&] {
    RECT rc;
    GetWindowRect(popup.Handle(), &rc);
    return POINT{rc.left, rc.top};
  };
  popup.CenterWindow();
  EXPECT_EQ(200, at().x);
  EXPECT_EQ(180, at().y);
  ShowWindow(owner.Handle(), SW_MINIMIZE);
  popup.CenterWindow();
  EXPECT_EQ(onWork.x, at().x);
  EXPECT_EQ(onWork.y, at().y);
  ShowWindow(owner.Handle(), SW_RESTORE);
  ShowWindow(owner.Handle(), SW_HIDE);
  SetWindowPos(popup.Handle(), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  popup.CenterWindow();
  EXPECT_EQ(onWork.x, at().x);
  EXPECT_EQ(onWork.y, at().y);
}

class AutoCloseDialog : public winfx::Dialog {
 public:
  AutoCloseDialog() : Dialog(101) {
    On(WM_TIMER, [this](WPARAM, LPARAM) -> LRESULT {
      GetDlgItemTextA(hwnd_, 1001, label, sizeof label);
      SendMessageA(hwnd_, WM_COMMAND, IDOK, 0);  // no handler: the dialog's default ends it
      return 0;
    });
  }
  char label[32] = "";

 protected:
  BOOL OnInitDialog() override {
    SetTimer(hwnd_, 1, 10, nullptr);
    return TRUE;
  }
};

TEST(Dialog, ModalFromTheResourceModuleEndsWithItsResult) {
  AutoCloseDialog dialog;
  EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
  EXPECT_STREQ("hello", dialog.label);
  EXPECT_STREQ("seven", app.LoadText(7).c_str());
  EXPECT_EQ("", app.LoadText(8));
}

class RefusingDialog : public winfx::Dialog {
 public:
  RefusingDialog() : Dialog(101) {}
  bool initialised = false;

 protected:
  bool OnCreate() override { return false; }
  BOOL OnInitDialog() override {
    initialised = true;
    return TRUE;
  }
};

TEST(Dialog, FailedCreationEndsModalWithMinusOneAndModelessWithFalse) {
  RefusingDialog modal;
  EXPECT_EQ(-1, modal.DoModal(nullptr));
  EXPECT_FALSE(modal.initialised);
  EXPECT_FALSE(modal.IsModal());
  RefusingDialog modeless;
  EXPECT_FALSE(modeless.CreateModeless(nullptr));
}

TEST(Dialog, HandlersAnswerThroughTheDialogResult) {
  winfx::Dialog dialog(101);
  dialog.On(WM_NCHITTEST, [](WPARAM, LPARAM) -> LRESULT { return HTCAPTION; });
  HBRUSH brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  dialog.On(WM_CTLCOLORSTATIC, [brush](WPARAM, LPARAM) -> LRESULT { return reinterpret_cast<LRESULT>(brush); });
  ASSERT_TRUE(dialog.CreateModeless(nullptr));
  EXPECT_EQ(HTCAPTION, SendMessageA(dialog.Handle(), WM_NCHITTEST, 0, 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(brush), SendMessageA(dialog.Handle(), WM_CTLCOLORSTATIC, 0, 0));
  dialog.DestroyWindow();
}

TEST(App, ProfileLivesUnderSoftwareKeyAndProfileName) {
  app.SetRegistryKey("Qorvan\\Game");
  app.SetProfileName("WinfxTest");
  EXPECT_EQ("Software\\Qorvan\\Game\\WinfxTest", app.ProfileKeyPath(""));
  ASSERT_TRUE(app.WriteProfileNumber("", "Number", 6666));
  winfx::RegKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\WinfxTest"));
  DWORD value = 0;
  EXPECT_TRUE(key.ReadDword("Number", &value));
  EXPECT_EQ(6666u, value);
  EXPECT_EQ(std::optional<DWORD>(6666), key.Dword("Number"));
  EXPECT_EQ(std::nullopt, key.Dword("Missing"));
  EXPECT_EQ(std::nullopt, key.String("Number"));  // another type
  EXPECT_EQ("fallback", app.ReadProfileString("", "Missing", "fallback"));
  // A long string: the bounded read refuses it, the whole read gives every byte.
  winfx::RegKey writable;
  ASSERT_TRUE(writable.Create(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\WinfxTest"));
  const std::string text(5000, 'x');
  ASSERT_TRUE(writable.WriteString("Long", text.c_str()));
  EXPECT_EQ(std::nullopt, key.String("Long", 260));
  EXPECT_EQ(std::optional<std::string>(text), key.WholeString("Long"));
  EXPECT_EQ(std::nullopt, key.WholeString("Missing"));
  EXPECT_EQ(std::nullopt, key.WholeString("Number"));
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\WinfxTest");
}

TEST(App, AReadUnderAnotherProfileNameLeavesTheNameInForce) {
  app.SetRegistryKey("Qorvan\\Game");
  app.SetProfileName("WinfxTest");
  winfx::RegKey share;
  ASSERT_TRUE(share.Create(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\WinfxShare"));
  ASSERT_TRUE(share.WriteString("Path", "C:\\shared"));
  // The resource module changes meanwhile (as when the resource library is taken): the name
  // must not depend on what strings it holds.
  app.SetResourceHandle(GetModuleHandleA("kernel32.dll"));
  EXPECT_EQ("C:\\shared", app.ReadProfileStringOf("WinfxShare", "", "Path"));
  app.SetResourceHandle(nullptr);
  EXPECT_EQ("WinfxTest", app.ProfileName());
  ASSERT_TRUE(app.WriteProfileNumber("Settings", "After", 1));
  winfx::RegKey key;
  EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\WinfxTest\\Settings"));
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\WinfxTest\\Settings");
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\WinfxTest");
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\WinfxShare");
}

// Past one batch of 800 rectangles, every row keeps its own run.
TEST(Regions, UnionOfRectanglesOverSeveralBatches) {
  std::vector<RECT> rects;
  for (int y = 0; y < 2000; ++y) rects.push_back(RECT{y % 7, y, y % 7 + 10, y + 1});
  winfx::UniqueGdi region(winfx::RegionFromRects(rects));
  ASSERT_TRUE(region);
  const HRGN r = static_cast<HRGN>(region.get());
  RECT box;
  EXPECT_EQ(COMPLEXREGION, GetRgnBox(r, &box));
  EXPECT_EQ(0, box.left);
  EXPECT_EQ(0, box.top);
  EXPECT_EQ(16, box.right);
  EXPECT_EQ(2000, box.bottom);
  for (int y : {0, 799, 800, 1599, 1600, 1999}) {
    const int left = y % 7;
    EXPECT_FALSE(left > 0 && PtInRegion(r, left - 1, y)) << y;
    EXPECT_TRUE(PtInRegion(r, left, y)) << y;
    EXPECT_TRUE(PtInRegion(r, left + 9, y)) << y;
    EXPECT_FALSE(PtInRegion(r, left + 10, y)) << y;
  }
  winfx::UniqueGdi empty(winfx::RegionFromRects({}));
  ASSERT_TRUE(empty);
  EXPECT_EQ(NULLREGION, GetRgnBox(static_cast<HRGN>(empty.get()), &box));
}

TEST(Folders, ProgramFileAndFolderNameThisProgramWhole) {
  const std::string file = winfx::ProgramFile(), folder = winfx::ProgramFolder();
  ASSERT_GT(file.size(), folder.size());
  EXPECT_EQ(folder + "\\winfx_win_test.exe", file);
  EXPECT_NE('\\', folder.back());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(file.c_str()));
  const std::wstring fileW = winfx::ProgramFileW(), folderW = winfx::ProgramFolderW();
  EXPECT_EQ(folderW + L"\\winfx_win_test.exe", fileW);
  EXPECT_EQ(folder.size(), folderW.size());  // an ASCII build folder: the same characters
}

TEST(Folders, SharedFolderIsPathOfTheSharedKey) {
  winfx::RegKey key;
  ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, winfx::kSharedKey));
  std::string previous;
  const bool hadPath = key.ReadString("Path", &previous, MAX_PATH);
  ASSERT_TRUE(key.WriteString("Path", "C:\\Games\\Share"));
  EXPECT_EQ("C:\\Games\\Share", winfx::SharedFolder());
  RegDeleteValueA(key.Handle(), "Path");
  EXPECT_EQ("", winfx::SharedFolder());
  if (hadPath) key.WriteString("Path", previous.c_str());
  EXPECT_STREQ("Software\\Qorvan\\Game\\Share\\Proxy", winfx::kSharedProxyKey);
}

}  // namespace

// The dialog template and strings live in this program: without Main() the resource module
// is the program itself.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

namespace {

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* count = reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_USER && count) ++*count;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Another thread that needs this thread's answers: it sends to our window and creates a child
// window in it (which waits for the parent's thread too), then ends.
DWORD WINAPI TalkToParent(void* param) {
  HWND parent = static_cast<HWND>(param);
  SendMessageW(parent, WM_USER, 0, 0);
  HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  if (child) DestroyWindow(child);
  return child ? 0 : 1;
}

}  // namespace

TEST(Wait, AnswersMessagesSentFromTheThreadItWaitsForAndLeavesPostedOnesQueued) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"WaitTestParent";
  RegisterClassW(&wc);
  HWND parent = CreateWindowW(wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              wc.hInstance, nullptr);
  ASSERT_TRUE(parent);
  int sent = 0;
  SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&sent));
  PostMessageW(parent, WM_APP, 7, 0);

  winfx::UniqueHandle worker(CreateThread(nullptr, 0, &TalkToParent, parent, 0, nullptr));
  ASSERT_TRUE(worker);
  // A plain wait would leave the worker waiting for us: it cannot end.
  EXPECT_EQ(WaitForSingleObject(worker.get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
  const DWORD start = GetTickCount();
  EXPECT_TRUE(winfx::WaitServingSentMessages(worker.get(), 10000));
  EXPECT_LT(GetTickCount() - start, 5000u);
  DWORD code = 2;
  GetExitCodeThread(worker.get(), &code);
  EXPECT_EQ(code, 0u) << "the child window was not created";
  EXPECT_EQ(sent, 1);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, parent, WM_APP, WM_APP, PM_REMOVE)) << "a posted message was taken";
  EXPECT_EQ(msg.wParam, 7u);

  // Nothing to wait for: false once the time is up.
  winfx::UniqueHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const DWORD before = GetTickCount();
  EXPECT_FALSE(winfx::WaitServingSentMessages(never.get(), 150));
  EXPECT_GE(GetTickCount() - before, 140u);
  DestroyWindow(parent);
}
