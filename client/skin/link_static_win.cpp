#include "link_static_win.h"

#include <shellapi.h>
#include <windowsx.h>

#include "app_win.h"
#include "log_file.h"

namespace skin {

bool CQVLinkStatic::SubclassDlgItem(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return false;
  Attach(control);
  On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });  // transparent over the dialog
  On(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    Paint(dc);
    EndPaint(hwnd_, &ps);
    return 0;
  });
  On(WM_SETTEXT, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT r = DefaultProc(WM_SETTEXT, wp, lp);
    Deactivate();
    links_.clear();
    recorded_ = false;
    // The dialog draws what lies under the text: let it repaint that first.
    HWND parent = GetParent(hwnd_);
    RECT rc;
    GetWindowRect(hwnd_, &rc);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    RedrawWindow(parent, &rc, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    return r;
  });
  On(WM_NCHITTEST, [](WPARAM, LPARAM) -> LRESULT { return HTCLIENT; });
  On(WM_MOUSEMOVE, [this](WPARAM, LPARAM lp) -> LRESULT {
    const int link = LinkAt(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    if (link >= 0 && active_ != link) {
      active_ = link;
      if (GetCapture() != hwnd_) SetCapture(hwnd_);
      HCURSOR old = SetCursor(HandCursor());
      if (!previousCursor_) previousCursor_ = old;
    } else if (link < 0 && active_ >= 0) {
      Deactivate();
    }
    return 0;
  });
  On(WM_SETCURSOR, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (active_ >= 0) {
      SetCursor(HandCursor());
      return TRUE;
    }
    return DefaultProc(WM_SETCURSOR, wp, lp);
  });
  On(WM_CAPTURECHANGED, [this](WPARAM, LPARAM) -> LRESULT {
    if (active_ >= 0) Deactivate();
    return 0;
  });
  On(WM_LBUTTONDOWN, [this](WPARAM, LPARAM lp) -> LRESULT {
    const int link = active_ >= 0 ? active_ : LinkAt(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    if (link >= 0) {
      const std::string address = links_[link].address;
      Deactivate();
      Open(address);
    }
    return 0;
  });
  return true;
}

void CQVLinkStatic::Deactivate() {
  const bool wasActive = active_ >= 0;
  active_ = -1;
  if (wasActive) {
    SetCursor(previousCursor_ ? previousCursor_ : LoadCursor(nullptr, IDC_ARROW));
    previousCursor_ = nullptr;
    if (GetCapture() == hwnd_) ReleaseCapture();
  }
}

int CQVLinkStatic::LinkAt(POINT pt) const {
  for (size_t i = 0; i < links_.size(); ++i)
    if (PtInRect(&links_[i].rect, pt)) return static_cast<int>(i);
  return -1;
}

HCURSOR CQVLinkStatic::HandCursor() {
  static HCURSOR hand = [] {
    auto cursor = static_cast<HCURSOR>(
        LoadImageA(winfx::App::Get()->ResourceHandle(), "HANDCURSOR", IMAGE_CURSOR, 32, 32, 0));
    return cursor ? cursor : LoadCursor(nullptr, IDC_HAND);
  }();
  return hand;
}

void CQVLinkStatic::Open(const std::string& address) const {
  const std::string target = OpenableAddress(address);
  if (target.empty()) {
    TLOG("link \"%s\" not opened: only http and https addresses go to the system", address.c_str());
    return;
  }
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr,
                                                              SW_SHOWNORMAL));
  if (result <= 32) TLOG("link %s: ShellExecute failed (%d)", target.c_str(), static_cast<int>(result));
}

void CQVLinkStatic::Paint(HDC dc) {
  char buf[kLinkTextChars] = "";
  const int n = GetWindowTextA(hwnd_, buf, sizeof buf);
  HWND parent = GetParent(hwnd_);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0)));
  // The normal colour is the one the dialog gives its controls.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_));
  const COLORREF normal = GetTextColor(dc);
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  RECT client;
  GetClientRect(hwnd_, &client);
  auto measure = [dc](const std::string& s) {
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
    return static_cast<int>(size.cx);
  };
  const LinkLayout layout =
      LayoutLinkText(SplitLinkText(std::string(buf, n > 0 ? n : 0)), measure, tm.tmHeight, client.right, client.bottom);
  HPEN pen = CreatePen(PS_SOLID, 1, linkColour_);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (const PlacedPiece& p : layout.pieces) {
    SetTextColor(dc, p.link ? linkColour_ : normal);
    TextOutA(dc, p.x, p.y, p.text.data(), static_cast<int>(p.text.size()));
    if (!p.link) continue;
    MoveToEx(dc, p.x, p.y + tm.tmHeight, nullptr);
    LineTo(dc, p.x + p.width, p.y + tm.tmHeight);
    if (!recorded_) links_.push_back({RECT{p.x, p.y, p.x + p.width, p.y + tm.tmHeight + 1}, p.address});
  }
  recorded_ = true;
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, oldFont);
}

}  // namespace skin
