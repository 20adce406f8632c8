#include "skin_dlg_win.h"

#include <windowsx.h>

#include <algorithm>

#include "app_win.h"
#include "buffered_paint_win.h"
#include "log_file.h"
#include "region_cache.h"
#include "skin_config_win.h"
#include "skin_shape.h"

namespace skin {

CQVSkinDlg::CQVSkinDlg(UINT templateId, const std::string& skinName)
    : Dialog(templateId), keys_(ProcessSkinProfile(), skinName) {}

RECT CQVSkinDlg::SkinClientRect() const {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  if (!Skinned()) return rc;
  rc.left += borderWidth_;
  rc.right -= borderWidth_;
  rc.bottom -= borderWidth_;
  rc.top += caption_ ? captionHeight_ : borderWidth_;
  return rc;
}

void CQVSkinDlg::StripSystemFrame() {
  SetWindowLongPtrA(hwnd_, GWL_STYLE,
                    GetWindowLongPtrA(hwnd_, GWL_STYLE) & ~(WS_CAPTION | WS_THICKFRAME | DS_MODALFRAME));
  SetWindowLongPtrA(hwnd_, GWL_EXSTYLE,
                    GetWindowLongPtrA(hwnd_, GWL_EXSTYLE) & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CQVSkinDlg::UsePicture(HBITMAP picture, HRGN shape) {
  picture_ = picture;
  StripSystemFrame();
  BITMAP bm = {};
  if (picture && GetObjectA(picture, sizeof bm, &bm))
    SetWindowPos(hwnd_, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (shape) SetWindowRgn(hwnd_, shape, TRUE);  // the window owns the shape from here
  On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
  On(WM_CTLCOLORDLG, [](WPARAM wp, LPARAM) -> LRESULT {
    SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));  // the picture is the background
  });
  AddPaintHandler();
  On(WM_COMMAND, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (OnCommand(LOWORD(wp), HIWORD(wp))) return 0;
    return DefaultProc(WM_COMMAND, wp, lp);
  });
  InvalidateRect(hwnd_, nullptr, FALSE);
}

bool CQVSkinDlg::OnCreate() {
  if (!Skinned()) return true;
  if (!LoadSkin()) return false;
  // The skin draws the frame: no system caption or border.
  StripSystemFrame();
  AddSkinHandlers();
  Reshape();
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, kSkinnedMark);
  return true;
}

bool CQVSkinDlg::LoadSkin() {
  backgroundPath_ = SkinImagePath(keys_.Image("backgrdbmp", "dialogBK.jpg").file);
  if (!background_.Load(backgroundPath_)) {
    TLOG("skinned dialog %s: background %s cannot be loaded", keys_.Section().c_str(), backgroundPath_.c_str());
    return false;
  }
  inactiveBackground_.Load(SkinImagePath(keys_.Image("backgrdbmpNA", "dialogBKNA.jpg").file));
  cell_ = {background_.Width() / 3, background_.Height() / 3};

  shaped_ = keys_.Int("AnomalyFrame", 1) != 0;
  resizable_ = keys_.OwnInt("Resize", 0) != 0;
  useMaximise_ = keys_.Int("usetitlemax", 0) != 0;
  if (shaped_ && !FindCachedShape(backgroundPath_))
    CacheShape(backgroundPath_, BitmapRuns(background_.Handle(), 0, 0));

  ctrlBrush_.reset(CreateSolidBrush(keys_.ColourValue("ctrlcolor", RGB(128, 128, 128))));
  ctrlTextColour_ = keys_.ColourValue("ctrltextcolor", RGB(255, 255, 255));
  borderWidth_ = keys_.Int("BorderWidth", 4);
  captionHeight_ = keys_.Int("CaptionHeight", 20);

  const std::string title = keys_.String("title", "");
  if (!title.empty()) SetWindowTextA(hwnd_, title.c_str());

  const std::string face = Bounded(keys_.String("titlefont", winfx::App::Get()->LoadText(kTitleFontString)), 32);
  titleFont_.reset(CreateFontA(12, 6, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str()));
  titleColour_ = keys_.ColourValue("titlecolor", RGB(255, 255, 255));

  if (useMaximise_) {
    if (strip_.Add(SkinImagePath(keys_.Image("titlemax", "titlemax.bmp").file), kCmdTitleMaximise, kHitMaxButton))
      strip_.SetAlternative(kCmdTitleMaximise,
                            SkinImagePath(ParseImageRef(keys_.CommonString("titlerestore", "titlerestore.bmp")).file));
  }
  const std::string close = SkinImagePath(keys_.Image("titleclose", "titleclose.bmp").file);
  if (!strip_.Add(close, kCmdTitleClose, kHitClose)) {
    TLOG("skinned dialog %s: close button %s cannot be loaded", keys_.Section().c_str(), close.c_str());
    return false;
  }
  sysBtnRight_ = keys_.Int("SysBtnRight", 6);
  sysBtnTop_ = keys_.Int("SysBtnTop", 3);
  return true;
}

POINT CQVSkinDlg::WindowPoint(LPARAM screenPoint) const {
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  return POINT{GET_X_LPARAM(screenPoint) - rc.left, GET_Y_LPARAM(screenPoint) - rc.top};
}

LRESULT CQVSkinDlg::HitTest(WPARAM wp, LPARAM lp) {
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  const POINT pt = WindowPoint(lp);
  HitFrame f;
  f.width = rc.right - rc.left;
  f.height = rc.bottom - rc.top;
  f.border = borderWidth_;
  f.caption = captionHeight_;
  f.resizable = resizable_;
  f.maximised = IsZoomed(hwnd_) != FALSE;
  const int code = SkinHitTest(f, pt.x, pt.y, strip_.HitTest(pt.x, pt.y));
  return code == kHitDefault ? DefaultWindowAnswer(WM_NCHITTEST, wp, lp) : code;
}

void CQVSkinDlg::AddPaintHandler() {
  On(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
    // Drawn off screen first: the grid, the buttons and the title go up in one piece.
    winfx::BufferedPaint buffer(hwnd_);
    Paint(buffer.Dc());
    return 0;
  });
  // What the controls that draw themselves show through their transparent parts.
  On(WM_PRINTCLIENT, [this](WPARAM wp, LPARAM) -> LRESULT {
    Paint(reinterpret_cast<HDC>(wp));
    return 0;
  });
}

void CQVSkinDlg::AddSkinHandlers() {
  On(WM_NCHITTEST, [this](WPARAM wp, LPARAM lp) { return HitTest(wp, lp); });
  On(WM_SIZE, [this](WPARAM, LPARAM) -> LRESULT {
    Reshape();
    return 0;
  });
  On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
  AddPaintHandler();
  On(WM_NCACTIVATE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    active_ = wp != FALSE;
    InvalidateRect(hwnd_, nullptr, FALSE);
    return DefaultWindowAnswer(WM_NCACTIVATE, wp, lp);
  });
  auto controlColour = [this](WPARAM wp, LPARAM) -> LRESULT {
    HDC dc = reinterpret_cast<HDC>(wp);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ctrlTextColour_);
    return reinterpret_cast<LRESULT>(ctrlBrush_.get());
  };
  for (UINT m : {WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORSCROLLBAR})
    On(m, controlColour);
  On(WM_CTLCOLORDLG, [](WPARAM wp, LPARAM) -> LRESULT {
    SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));  // the picture is the background
  });

  // Title buttons: pressed on the non-client press, followed with the mouse captured.
  On(WM_NCLBUTTONDOWN, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const POINT pt = WindowPoint(lp);
    if (strip_.HitTest(pt.x, pt.y) != kStripMiss && strip_.Press(pt.x, pt.y)) {
      SetCapture(hwnd_);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    }
    return DefaultWindowAnswer(WM_NCLBUTTONDOWN, wp, lp);
  });
  On(WM_NCMOUSEMOVE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const POINT pt = WindowPoint(lp);
    if (strip_.Move(pt.x, pt.y, false)) InvalidateRect(hwnd_, nullptr, FALSE);
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE | TME_NONCLIENT, hwnd_, 0};
    TrackMouseEvent(&track);
    return DefaultWindowAnswer(WM_NCMOUSEMOVE, wp, lp);
  });
  On(WM_NCMOUSELEAVE, [this](WPARAM, LPARAM) -> LRESULT {
    if (!strip_.Pressing() && strip_.Reset()) InvalidateRect(hwnd_, nullptr, FALSE);
    return 0;
  });
  auto clientToWindow = [this](LPARAM lp) {
    POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ClientToScreen(hwnd_, &pt);
    return WindowPoint(MAKELPARAM(pt.x, pt.y));
  };
  On(WM_MOUSEMOVE, [this, clientToWindow](WPARAM, LPARAM lp) -> LRESULT {
    const POINT pt = clientToWindow(lp);
    if (strip_.Move(pt.x, pt.y, strip_.Pressing())) InvalidateRect(hwnd_, nullptr, FALSE);
    return 0;
  });
  On(WM_LBUTTONUP, [this, clientToWindow](WPARAM, LPARAM lp) -> LRESULT {
    if (!strip_.Pressing()) return 0;
    const POINT pt = clientToWindow(lp);
    const UINT command = strip_.Release(pt.x, pt.y);
    ReleaseCapture();
    InvalidateRect(hwnd_, nullptr, FALSE);
    if (command) PostMessageA(hwnd_, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    return 0;
  });
  On(WM_CAPTURECHANGED, [this](WPARAM, LPARAM) -> LRESULT {
    if (strip_.Pressing()) {
      strip_.Release(-1, -1);
      InvalidateRect(hwnd_, nullptr, FALSE);
    }
    return 0;
  });
  On(WM_GETMINMAXINFO, [this](WPARAM, LPARAM lp) -> LRESULT {
    if (!useMaximise_) return DefaultWindowAnswer(WM_GETMINMAXINFO, 0, lp);
    auto* info = reinterpret_cast<MINMAXINFO*>(lp);
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    info->ptMaxPosition = {work.left, work.top};
    info->ptMaxSize = {work.right - work.left,
                       std::min<LONG>(work.bottom - work.top, GetSystemMetrics(SM_CYSCREEN) - 1)};
    return 0;
  });
  On(WM_COMMAND, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (OnCommand(LOWORD(wp), HIWORD(wp))) return 0;
    return DefaultProc(WM_COMMAND, wp, lp);
  });
}

bool CQVSkinDlg::OnCommand(UINT id, UINT) {
  if (id == kCmdTitleClose) {
    PostMessageA(hwnd_, WM_CLOSE, 0, 0);
    return true;
  }
  if (id == kCmdTitleMaximise) {
    if (useMaximise_) ToggleMaximise();
    return true;
  }
  return false;
}

void CQVSkinDlg::ToggleMaximise() {
  ANIMATIONINFO saved = {sizeof saved, 0};
  SystemParametersInfoA(SPI_GETANIMATION, sizeof saved, &saved, 0);
  ANIMATIONINFO off = {sizeof off, 0};
  SystemParametersInfoA(SPI_SETANIMATION, sizeof off, &off, 0);
  ShowWindow(hwnd_, IsZoomed(hwnd_) ? SW_RESTORE : SW_MAXIMIZE);
  SystemParametersInfoA(SPI_SETANIMATION, sizeof saved, &saved, 0);
}

void CQVSkinDlg::Reshape() {
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  const std::vector<Rect>* runs = shaped_ ? FindCachedShape(backgroundPath_) : nullptr;
  HRGN shape = runs ? RegionFromRects(DialogShape(*runs, cell_.cx, cell_.cy, w, h)) : CreateRectRgn(0, 0, w, h);
  SetWindowRgn(hwnd_, shape, TRUE);  // the window owns the region from here
  strip_.Place(w, sysBtnRight_, sysBtnTop_);
  strip_.ShowAlternative(IsZoomed(hwnd_) != FALSE);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void CQVSkinDlg::PaintBackground(HDC dc, const CQVBitmap& picture, int w, int h) const {
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, picture.Handle());
  SetStretchBltMode(dc, COLORONCOLOR);
  const int iw = picture.Width(), ih = picture.Height(), cw = cell_.cx, ch = cell_.cy;
  const int sx[4] = {0, cw, iw - cw, iw}, sy[4] = {0, ch, ih - ch, ih};
  const int dx[4] = {0, cw, w - cw, w}, dy[4] = {0, ch, h - ch, h};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const int dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
      const int sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
      if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) continue;
      StretchBlt(dc, dx[col], dy[row], dw, dh, mem, sx[col], sy[row], sw, sh, SRCCOPY);
    }
  SelectObject(mem, old);
  DeleteDC(mem);
}

void CQVSkinDlg::Paint(HDC dc) {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  if (picture_) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, picture_);
    BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    PaintContent(dc);
    return;
  }
  const CQVBitmap& picture = !active_ && inactiveBackground_.Loaded() ? inactiveBackground_ : background_;
  PaintBackground(dc, picture, rc.right, rc.bottom);
  strip_.Draw(dc);

  char title[256] = "";
  const int n = GetWindowTextA(hwnd_, title, sizeof title);
  if (n > 0) {
    HGDIOBJ oldFont = SelectObject(dc, titleFont_.get());
    SIZE size;
    GetTextExtentPoint32A(dc, title, n, &size);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, titleColour_);
    TextOutA(dc, (rc.right - size.cx) / 2, (captionHeight_ - size.cy) / 2 - 1, title, n);
    SelectObject(dc, oldFont);
  }
  PaintContent(dc);
}

}  // namespace skin
