#include "pane_fixture_win.h"

#include <cstdlib>

#include "bitmaps_win.h"
#include "log_file.h"

CLogFile g_logFile("webpane_wine_test.log");

namespace pane_test {

namespace {

HWND g_host = nullptr;
CWebpane g_pane;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string Base() { return Env("WEBPANE_TEST_BASE"); }

std::string Url(const std::string& path) { return Base() + path; }

bool WaitFor(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  WaitFor([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

HWND HostWindow() { return g_host; }

HWND PaneWindow(int index) {
  // The first browser is the client handler's; any other pane window counts as the second.
  SimpleHandler* handler = SimpleHandler::GetInstance();
  CefRefPtr<CefBrowser> first = handler ? handler->FirstBrowser() : nullptr;
  HWND first_window = first ? first->GetHost()->GetWindowHandle() : nullptr;
  if (index == 0) return first_window;
  for (HWND c = FindWindowExW(g_host, nullptr, L"WebpaneBrowserWindow", nullptr); c;
       c = FindWindowExW(g_host, c, L"WebpaneBrowserWindow", nullptr))
    if (c != first_window) return c;
  return nullptr;
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[1024] = L"";
  GetWindowTextW(hwnd, text, 1024);
  return text;
}

bool WaitForTitle(HWND pane, const std::wstring& title, DWORD timeout_ms) {
  return WaitFor([&] { return WindowText(pane) == title; }, timeout_ms);
}

void Click(HWND pane, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(pane, WM_MOUSEMOVE, 0, at);
  PostMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(pane, WM_LBUTTONUP, 0, at);
  Pump(50);
}

void Key(HWND pane, WPARAM vk) {
  PostMessageW(pane, WM_KEYDOWN, vk, 1);
  PostMessageW(pane, WM_KEYUP, vk, 0xC0000001);
  Pump(20);
}

void Char(HWND pane, wchar_t c) {
  PostMessageW(pane, WM_CHAR, c, 1);
  Pump(20);
}

Screenshot::Screenshot(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  width_ = rc.right;
  height_ = rc.bottom;
  if (width_ <= 0 || height_ <= 0) return;
  BITMAPINFO bmi = winfx::TopDown32(width_, height_);
  void* bits = nullptr;
  // From the window's own surface: windows of other programs on the shared display may lie
  // on top of it.
  HDC screen = GetDC(hwnd);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const uint32_t* p = static_cast<const uint32_t*>(bits);
  pixels_.assign(p, p + static_cast<size_t>(width_) * height_);
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(hwnd, screen);
}

COLORREF Screenshot::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF;  // DIB order is 0xRRGGBB
}

bool Near(COLORREF rgb, int r, int g, int b, int tolerance) {
  return std::abs(static_cast<int>((rgb >> 16) & 0xFF) - r) <= tolerance &&
         std::abs(static_cast<int>((rgb >> 8) & 0xFF) - g) <= tolerance &&
         std::abs(static_cast<int>(rgb & 0xFF) - b) <= tolerance;
}

void PaneEnvironment::SetUp() {
  ASSERT_FALSE(Base().empty()) << "run through the test driver (it serves the pages)";
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"PaneTestHost";
  RegisterClassExW(&wc);
  RECT r = {0, 0, 820, 640};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  g_host = CreateWindowExW(0, wc.lpszClassName, L"pane test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           0, 0, r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance,
                           nullptr);
  ShowWindow(g_host, SW_SHOW);
  UpdateWindow(g_host);
  ASSERT_EQ(g_pane.Initialize(GetModuleHandleW(nullptr)), 1);
}

void PaneEnvironment::TearDown() {
  g_pane.Shutdown();
  DestroyWindow(g_host);
}

CWebpane& PaneEnvironment::Pane() { return g_pane; }

}  // namespace pane_test
