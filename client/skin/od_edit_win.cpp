#include "od_edit_win.h"

namespace od {

namespace {
bool IsPassword(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & ES_PASSWORD) != 0; }
}  // namespace

COdEdit::COdEdit() {
  On(WM_NCPAINT, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT r = DefaultProc(WM_NCPAINT, wp, lp);
    PaintBorder();
    return r;
  });
  On(WM_PAINT, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT r = DefaultProc(WM_PAINT, wp, lp);
    PaintPasswordPicture();
    return r;
  });
  On(WM_SETFOCUS, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT r = DefaultProc(WM_SETFOCUS, wp, lp);
    ColourCaret();
    return r;
  });
  On(WM_KILLFOCUS, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT r = DefaultProc(WM_KILLFOCUS, wp, lp);
    caret_.reset();  // the edit has destroyed its caret
    return r;
  });
  On(WM_CONTEXTMENU, [this](WPARAM, LPARAM lp) -> LRESULT {
    POINT at = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    if (at.x == -1 && at.y == -1) {
      RECT rc;
      GetWindowRect(hwnd_, &rc);
      at = POINT{rc.left + 4, rc.bottom};
    }
    ShowMenu(at);
    return 0;
  });
  On(WM_MEASUREITEM, [this](WPARAM, LPARAM lp) -> LRESULT {
    return menu_.Measure(hwnd_, reinterpret_cast<MEASUREITEMSTRUCT*>(lp)) ? TRUE : FALSE;
  });
  On(WM_DRAWITEM, [this](WPARAM, LPARAM lp) -> LRESULT {
    return menu_.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)) ? TRUE : FALSE;
  });
}

void COdEdit::OnTaken() {
  const EditSkin& s = Skin().edit;
  if (IsPassword(hwnd_) && !s.pwdChar.empty())
    SendMessageA(hwnd_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(s.pwdChar[0]), 0);
  if (HFONT font = SkinFont(s.textFont)) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (IsPassword(hwnd_) && s.usePwdImg && s.pwdImg) {
    const SIZE size = ImageSize(s.pwdImg);
    SendMessageA(hwnd_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, size.cx + 4));
  }
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

HBRUSH COdEdit::CtlColor(HDC dc) {
  const EditSkin& s = Skin().edit;
  const bool enabled = Enabled();
  const Colour bk = enabled ? s.bkgndColor : s.disableBkgndColor;
  SetTextColor(dc, enabled ? s.textColor : s.disableTextColor);
  SetBkColor(dc, bk);
  if (!brush_ || brushColour_ != bk) {
    brush_.reset(CreateSolidBrush(bk));
    brushColour_ = bk;
  }
  return static_cast<HBRUSH>(brush_.get());
}

// The border over the window's edge, in the skin's colour and width.
void COdEdit::PaintBorder() {
  const EditSkin& s = Skin().edit;
  if (s.borderWidth <= 0) return;
  HDC dc = GetWindowDC(hwnd_);
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  OffsetRect(&rc, -rc.left, -rc.top);
  FrameSolid(dc, rc, s.borderColor, s.borderWidth);
  ReleaseDC(hwnd_, dc);
}

// The password picture at the right end of a password box.
void COdEdit::PaintPasswordPicture() {
  const EditSkin& s = Skin().edit;
  if (!IsPassword(hwnd_) || !s.usePwdImg || !s.pwdImg) return;
  const SIZE size = ImageSize(s.pwdImg);
  RECT rc;
  GetClientRect(hwnd_, &rc);
  const RECT place = {rc.right - size.cx - 2, (rc.bottom - size.cy) / 2, rc.right - 2, (rc.bottom + size.cy) / 2};
  HDC dc = GetDC(hwnd_);
  DrawImage(dc, place, s.pwdImg, Fit::kStretch);
  ReleaseDC(hwnd_, dc);
}

// The edit's caret in the skin's colour: a caret is inverted onto the box, so its picture
// is the caret colour inverted against the background.
void COdEdit::ColourCaret() {
  const EditSkin& s = Skin().edit;
  HDC dc = GetDC(hwnd_);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, oldFont);
  const int h = tm.tmHeight > 0 ? tm.tmHeight : 14;
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, h);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  FillSolid(mem, RECT{0, 0, 2, h}, (s.caretColor ^ s.bkgndColor) & 0xFFFFFF);
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(hwnd_, dc);
  POINT at;
  GetCaretPos(&at);
  DestroyCaret();
  if (CreateCaret(hwnd_, bitmap, 0, 0)) {
    caret_.reset(bitmap);
    SetCaretPos(at.x, at.y);
    ShowCaret(hwnd_);
  } else {
    DeleteObject(bitmap);
  }
}

void COdEdit::ShowMenu(POINT at) {
  const EditSkin& s = Skin().edit;
  DWORD start = 0, end = 0;
  SendMessageA(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool selected = end > start, writable = !(GetWindowLongA(hwnd_, GWL_STYLE) & ES_READONLY);
  const bool copyable = selected && !IsPassword(hwnd_);
  const bool clipboardText = IsClipboardFormatAvailable(CF_TEXT) != FALSE;
  menu_.Clear();
  menu_.Add(kCut, s.menuCut, copyable && writable);
  menu_.Add(kCopy, s.menuCopy, copyable);
  menu_.Add(kPaste, s.menuPaste, writable && clipboardText);
  menu_.Add(kClear, s.menuClear, selected && writable);
  menu_.AddSeparator();
  menu_.Add(kSelectAll, s.menuSelAll, GetWindowTextLengthA(hwnd_) > 0);
  SetFocus(hwnd_);
  RunCommand(menu_.Track(hwnd_, at));
}

void COdEdit::RunCommand(int command) {
  switch (command) {
    case kCut: SendMessageA(hwnd_, WM_CUT, 0, 0); break;
    case kCopy: SendMessageA(hwnd_, WM_COPY, 0, 0); break;
    case kPaste: SendMessageA(hwnd_, WM_PASTE, 0, 0); break;
    case kClear: SendMessageA(hwnd_, WM_CLEAR, 0, 0); break;
    case kSelectAll: SendMessageA(hwnd_, EM_SETSEL, 0, -1); break;
    default: break;
  }
}

}  // namespace od
