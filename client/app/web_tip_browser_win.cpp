#include "web_tip_browser_win.h"

#include <vector>

#include "log_file.h"
#include "text_win.h"
#include "webpane/Webpane.h"

extern CWebpane g_Webpane;

namespace {
const char kClassName[] = "TessaroWebTipBrowser";
constexpr UINT kCloseWaitMs = 2000;

BOOL CALLBACK CollectChild(HWND child, LPARAM lp) {
  auto* c = reinterpret_cast<std::pair<HWND, std::vector<HWND>>*>(lp);
  if (GetParent(child) == c->first) c->second.push_back(child);
  return TRUE;
}
}  // namespace

void CWebTipBrowser::InstallHandlers() {
  On(WM_ERASEBKGND, [this](WPARAM wp, LPARAM) -> LRESULT {
    // White until the pane's first picture covers it.
    RECT rc;
    GetClientRect(hwnd_, &rc);
    FillRect(reinterpret_cast<HDC>(wp), &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 1;
  });
}

bool CWebTipBrowser::Create(HWND parent, const RECT& rc) {
  if (!RegisterWindowClass(kClassName, 0, LoadCursor(nullptr, IDC_ARROW))) return false;
  InstallHandlers();
  return Wnd::Create(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc.left, rc.top, rc.right - rc.left,
                     rc.bottom - rc.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)));
}

void CWebTipBrowser::ClosePane() {
  if (!hwnd_) return;
  std::pair<HWND, std::vector<HWND>> found{hwnd_, {}};
  EnumChildWindows(hwnd_, CollectChild, reinterpret_cast<LPARAM>(&found));
  for (HWND pane : found.second) {
    // The pane's window belongs to the engine's thread: closing it there ends its page.
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(pane, WM_CLOSE, 0, 0, SMTO_NORMAL, kCloseWaitMs, &ignored))
      TLOG("notice window: the browser pane did not close within %u ms", kCloseWaitMs);
  }
}

bool CWebTipBrowser::Navigate(const std::string& address) {
  if (!hwnd_) return false;
  ClosePane();
  RECT rc;
  GetClientRect(hwnd_, &rc);
  if (!g_Webpane.CreateBrowser(hwnd_, rc, winfx::AnsiToUtf8(address).c_str())) {
    TLOG("notice window: the browser engine did not take %s", address.c_str());
    return false;
  }
  return true;
}
