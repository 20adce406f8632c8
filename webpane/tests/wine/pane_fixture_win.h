// Shared by the pane's Wine tests: a host window, one engine per test program, waiting while
// pumping messages, clicks and keys posted to the pane, and screenshots.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Webpane.h"
#include "simple_handler.h"

namespace pane_test {

// The page server's base address ("http://127.0.0.1:<port>"), from the test driver.
std::string Base();
std::string Env(const char* name);
std::string Url(const std::string& path);

// Pumps the thread's messages until done() or timeout; the pane's engine thread sends to the
// host's windows, so a test must never block without pumping.
bool WaitFor(const std::function<bool()>& done, DWORD timeout_ms = 10000);
void Pump(DWORD ms);

HWND HostWindow();
// The first browser's window (index 0) or another pane window (index 1), or null.
HWND PaneWindow(int index = 0);
std::wstring WindowText(HWND hwnd);
bool WaitForTitle(HWND pane, const std::wstring& title, DWORD timeout_ms = 10000);

void Click(HWND pane, int x, int y);
void Key(HWND pane, WPARAM vk);
void Char(HWND pane, wchar_t c);

// What hwnd's client area shows, taken in one piece.
class Screenshot {
 public:
  explicit Screenshot(HWND hwnd);
  // 0xRRGGBB at client point (x, y); 0 outside.
  COLORREF Pixel(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};
bool Near(COLORREF rgb, int r, int g, int b, int tolerance = 24);

// One engine for the whole program: started before the first test, shut down after the last.
class PaneEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static CWebpane& Pane();
};

}  // namespace pane_test
