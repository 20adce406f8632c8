#include "cool_button_win.h"

#include "skin_config_win.h"
#include "skin_shape.h"

namespace skin {

bool CCoolButton::SubclassDlgItem(HWND dialog, int id, const SkinKeys& keys, const std::string& imageKey) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return false;
  const ImageRef ref = keys.Image(imageKey, "dlgbutton.bmp");
  if (!image_.Load(SkinImagePath(ref.file))) return false;  // left undrawn by the skin
  fiveFrames_ = ref.fiveFrames;
  frameWidth_ = image_.Width() / (fiveFrames_ ? 5 : 4);
  frameHeight_ = image_.Height();
  Attach(button);
  SetWindowLongPtrA(button, GWL_STYLE, (GetWindowLongPtrA(button, GWL_STYLE) & ~BS_TYPEMASK) | BS_OWNERDRAW);
  SetWindowPos(button, nullptr, 0, 0, frameWidth_, frameHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (fiveFrames_) {
    const std::vector<Rect> runs = BitmapRuns(image_.Handle(), -1, -1);
    SetWindowRgn(button, RegionFromRects(MaskFromFifthFrame(runs, frameWidth_, frameHeight_)), TRUE);
  }

  auto repaintAfter = [this](UINT message) {
    return [this, message](WPARAM wp, LPARAM lp) -> LRESULT {
      const LRESULT r = DefaultProc(message, wp, lp);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return r;
    };
  };
  for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_ENABLE, WM_SETFOCUS, WM_KILLFOCUS, BM_SETSTATE})
    On(m, repaintAfter(m));
  On(WM_MOUSEMOVE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (!tracking_) {
      TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd_, 0};
      tracking_ = TrackMouseEvent(&track) != FALSE;
      InvalidateRect(hwnd_, nullptr, FALSE);
    }
    return DefaultProc(WM_MOUSEMOVE, wp, lp);
  });
  On(WM_MOUSELEAVE, [this](WPARAM, LPARAM) -> LRESULT {
    tracking_ = false;
    InvalidateRect(hwnd_, nullptr, FALSE);
    return 0;
  });
  // Enter presses the focused button; the dialog manager must not turn it back into a
  // plain push button when the focus moves.
  On(WM_GETDLGCODE, [this](WPARAM, LPARAM) -> LRESULT {
    return DLGC_BUTTON | (GetFocus() == hwnd_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  });
  On(BM_SETSTYLE, [this](WPARAM, LPARAM lp) -> LRESULT {
    if (lp) InvalidateRect(hwnd_, nullptr, FALSE);
    return 0;
  });
  InvalidateRect(hwnd_, nullptr, FALSE);
  return true;
}

void CCoolButton::SetHighlight(bool on) {
  highlight_ = on;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

int CCoolButton::FrameToDraw() const {
  if (!IsWindowEnabled(hwnd_)) return 3;
  if (highlight_) return 1;
  POINT pt;
  GetCursorPos(&pt);
  bool over = WindowFromPoint(pt) == hwnd_;
  if (over) {
    RECT rc;
    GetWindowRect(hwnd_, &rc);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(hwnd_, shape) != ERROR) over = PtInRegion(shape, pt.x - rc.left, pt.y - rc.top) != FALSE;
    DeleteObject(shape);
  }
  const bool pushed = (SendMessageA(hwnd_, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  if (over) return (GetKeyState(VK_LBUTTON) & 0x8000) || pushed ? 2 : 1;
  return pushed ? 2 : 0;
}

bool CCoolButton::DrawItem(const DRAWITEMSTRUCT& item) {
  if (!image_.Loaded()) return false;
  HDC dc = item.hDC;
  const int frame = FrameToDraw();
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, image_.Handle());
  TransparentBlt(dc, 0, 0, frameWidth_, frameHeight_, mem, frame * frameWidth_, 0, frameWidth_, frameHeight_,
                 RGB(255, 0, 255));
  SelectObject(mem, old);
  DeleteDC(mem);

  char text[128] = "";
  const int n = GetWindowTextA(hwnd_, text, sizeof text);
  if (n > 0) {
    HWND parent = GetParent(hwnd_);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0)));
    SetTextColor(dc, RGB(255, 255, 255));
    SendMessageA(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_));
    SetBkMode(dc, TRANSPARENT);
    if (frame == 3) SetTextColor(dc, RGB(160, 160, 160));
    RECT rc = item.rcItem;
    if (frame == 2) OffsetRect(&rc, 1, 1);
    DrawTextA(dc, text, n, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, oldFont);
  }
  if (item.itemState & ODS_FOCUS) {
    RECT focus = item.rcItem;
    InflateRect(&focus, -4, -4);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawFocusRect(dc, &focus);
  }
  return true;
}

}  // namespace skin
