#include "od_edit_win.h"

#include <memory>
#include <vector>

#include "od_blend_remap.h"

namespace od {

namespace {
bool IsPassword(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & ES_PASSWORD) != 0; }

// COLORREF (0x00BBGGRR) and picture pixel (0x00RRGGBB) forms of a colour.
uint32_t PixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
COLORREF ColourOf(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
}  // namespace

COdEdit::COdEdit() {
  On(WM_NCPAINT, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const LRESULT r = DefaultProc(WM_NCPAINT, wp, lp);
    PaintBorder();
    return r;
  });
  On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });  // painted whole below
  On(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT rc;
    GetClientRect(hwnd_, &rc);
    DibCanvas canvas(dc, rc.right, rc.bottom);
    if (canvas.Ok()) {
      PaintInto(canvas);
      BitBlt(dc, 0, 0, rc.right, rc.bottom, canvas.Dc(), 0, 0, SRCCOPY);
    } else {
      DefaultProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    }
    PaintPasswordPicture(dc, rc);
    EndPaint(hwnd_, &ps);
    return 0;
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
  const Colour bk = marking_ ? markPaper_ : enabled ? s.bkgndColor : s.disableBkgndColor;
  SetTextColor(dc, marking_ ? markInk_ : enabled ? s.textColor : s.disableTextColor);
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

// The system edit lays out and draws its text, caret and selection, in marker colours; its
// picture is then recoloured: text and background take the skin's colours, or with BkMode 1
// (BkImg) or 2 (the parent's background) the text is laid over that picture, and the
// selection it drew in the system's highlight colours takes the skin's selection colours.
// A disabled edit is drawn in its disabled colours as it is.
void COdEdit::PaintInto(DibCanvas& canvas) {
  const EditSkin& s = Skin().edit;
  const bool enabled = Enabled();
  const RECT rc = {0, 0, canvas.Width(), canvas.Height()};
  const Colour paper = enabled ? s.bkgndColor : s.disableBkgndColor;
  const uint32_t highlight = PixelOf(GetSysColor(COLOR_HIGHLIGHT));
  const uint32_t highlightText = PixelOf(GetSysColor(COLOR_HIGHLIGHTTEXT));
  const MarkerPair markers = ChooseMarkers(highlight, highlightText);
  marking_ = enabled;
  markPaper_ = ColourOf(markers.paper);
  markInk_ = ColourOf(markers.ink);
  FillSolid(canvas.Dc(), rc, marking_ ? markPaper_ : paper);
  DefaultProc(WM_PAINT, reinterpret_cast<WPARAM>(canvas.Dc()), 0);
  marking_ = false;

  if (enabled) {
    std::vector<BlendRemap> remaps;
    BlendRemap text{markers.paper, markers.ink, PixelOf(paper), PixelOf(s.textColor)};
    std::unique_ptr<DibCanvas> under;
    if (s.bkMode == 1 || s.bkMode == 2) {
      under = std::make_unique<DibCanvas>(canvas.Dc(), rc.right, rc.bottom);
      FillSolid(under->Dc(), rc, paper);
      if (s.bkMode == 1) DrawImage(under->Dc(), rc, s.bkImg, Fit::kStretch);
      else PaintParentBackground(under->Dc(), rc);
      if (under->Ok()) text.newPapers = under->Pixels();
    }
    remaps.push_back(text);
    DWORD start = 0, end = 0;
    SendMessageA(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (end > start)
      remaps.push_back(BlendRemap{highlight, highlightText, PixelOf(s.selBkgndColor), PixelOf(s.selTextColor)});
    RemapBlends(canvas.Pixels(), static_cast<size_t>(canvas.Width()) * canvas.Height(), remaps);
  }
}

// The password picture at the right end of a password box.
void COdEdit::PaintPasswordPicture(HDC dc, const RECT& rc) {
  const EditSkin& s = Skin().edit;
  if (!IsPassword(hwnd_) || !s.usePwdImg || !s.pwdImg) return;
  const SIZE size = ImageSize(s.pwdImg);
  const RECT place = {rc.right - size.cx - 2, (rc.bottom - size.cy) / 2, rc.right - 2, (rc.bottom + size.cy) / 2};
  DrawImage(dc, place, s.pwdImg, Fit::kStretch);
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
