#include "od_frame_win.h"

#include <algorithm>

namespace od {

namespace {

constexpr int kDefaultTitle = 28, kButton = 20;
constexpr UINT_PTR kTitleTimer = 0x0D5F;
constexpr UINT kTitleStepMs = 40;

int PictureFrames(int id) {
  const SIZE size = ImageSize(id);
  return size.cy > 0 && size.cx >= 4 * size.cy ? 4 : 1;
}

POINT LParamPoint(LPARAM lp) { return POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}; }

}  // namespace

COdFrame::COdFrame() {
  PaintWhole();
  On(WM_PRINTCLIENT, [this](WPARAM wp, LPARAM) -> LRESULT {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    PaintBackground(reinterpret_cast<HDC>(wp), rc);  // what the children sit on
    return 0;
  });
  On(WM_NCHITTEST, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    POINT pt = LParamPoint(lp);
    ScreenToClient(hwnd_, &pt);
    if (pt.y >= 0 && pt.y < TitleHeight() && ButtonAt(pt) == kNone && !IsZoomed(hwnd_)) return HTCAPTION;
    return DefaultProc(WM_NCHITTEST, wp, lp);
  });
  On(WM_LBUTTONDOWN, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    pressed_ = ButtonAt(LParamPoint(lp));
    if (pressed_ != kNone) {
      SetCapture(hwnd_);
      Invalidate();
    }
    return DefaultProc(WM_LBUTTONDOWN, wp, lp);
  });
  On(WM_LBUTTONUP, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const Button was = pressed_;
    pressed_ = kNone;
    if (was != kNone) {
      ReleaseCapture();
      Invalidate();
      if (ButtonAt(LParamPoint(lp)) == was) Press(was);
    }
    return DefaultProc(WM_LBUTTONUP, wp, lp);
  });
  On(WM_MOUSEMOVE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    const Button now = ButtonAt(LParamPoint(lp));
    if (now != hotButton_) {
      hotButton_ = now;
      Invalidate();
      TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, hwnd_, 0};
      TrackMouseEvent(&tme);
    }
    return DefaultProc(WM_MOUSEMOVE, wp, lp);
  });
  On(WM_MOUSELEAVE, [this](WPARAM, LPARAM) -> LRESULT {
    hotButton_ = kNone;
    Invalidate();
    return 0;
  });
  On(WM_SIZE, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    Invalidate();
    return DefaultProc(WM_SIZE, wp, lp);
  });
  RepaintAfter(WM_SETTEXT);
  On(WM_TIMER, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (wp != kTitleTimer) return DefaultProc(WM_TIMER, wp, lp);
    StepTitle();
    return 0;
  });
}

COdFrame::~COdFrame() {
  if (titleTimer_ && hwnd_) KillTimer(hwnd_, kTitleTimer);
}

// The moving title: one step further, back to the right once it has gone out at the left.
void COdFrame::StepTitle() {
  const int speed = ParseTitleMove(Skin().dialog.titleMove);
  if (speed <= 0) {
    KillTimer(hwnd_, kTitleTimer);
    titleTimer_ = 0;
    titleOffset_ = 0;
  } else {
    titleOffset_ += speed;
    if (titleOffset_ / 100 > titleRoom_ + titleTextWidth_) titleOffset_ = 0;
  }
  RECT band;
  GetClientRect(hwnd_, &band);
  band.bottom = TitleHeight();
  InvalidateRect(hwnd_, &band, FALSE);
}

int COdFrame::TitleHeight() const {
  const SIZE size = ImageSize(Skin().dialog.titleCenterImg);
  return size.cy > 0 ? size.cy : kDefaultTitle;
}

int COdFrame::EdgeWidth() const {
  const SIZE size = ImageSize(Skin().dialog.edge.img[0]);
  return size.cx > 0 ? size.cx : 2;
}

RECT COdFrame::ClientArea() const {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  const int edge = EdgeWidth();
  return RECT{rc.left + edge, rc.top + TitleHeight(), rc.right - edge, rc.bottom - edge};
}

RECT COdFrame::ButtonRect(Button which) const {
  const DialogSkin& s = Skin().dialog;
  const LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
  if ((which == kMinimise && !(style & WS_MINIMIZEBOX)) || (which == kMaximise && !(style & WS_MAXIMIZEBOX)) ||
      which == kNone)
    return RECT{0, 0, 0, 0};
  const Position pos = which == kMinimise ? s.titleMinBtnPos : which == kMaximise ? s.titleMaxBtnPos : s.titleExitBtnPos;
  const int image = which == kMinimise ? s.titleMinBtnImg : which == kMaximise ? s.titleMaxBtnImg : s.titleExitBtnImg;
  SIZE size = ImageSize(image);
  if (size.cx <= 0) size = SIZE{kButton, kButton};
  else size.cx /= PictureFrames(image);
  RECT client;
  GetClientRect(hwnd_, &client);
  const int x = pos.x < 0 ? client.right + pos.x : pos.x;
  return RECT{x, pos.y, x + size.cx, pos.y + size.cy};
}

COdFrame::Button COdFrame::ButtonAt(POINT pt) const {
  for (Button b : {kMinimise, kMaximise, kClose}) {
    const RECT rc = ButtonRect(b);
    if (PtInRect(&rc, pt)) return b;
  }
  return kNone;
}

void COdFrame::Press(Button which) {
  switch (which) {
    case kMinimise: ShowWindow(hwnd_, SW_MINIMIZE); break;
    case kMaximise: ShowWindow(hwnd_, IsZoomed(hwnd_) ? SW_RESTORE : SW_MAXIMIZE); break;
    case kClose: PostMessageA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: break;
  }
}

HBRUSH COdFrame::CtlColor(HDC dc) {
  const Colour bk = Skin().dialog.clientStartColor;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Skin().txtMov.normalColor);
  if (!brush_ || brushColour_ != bk) {
    brush_.reset(CreateSolidBrush(bk));
    brushColour_ = bk;
  }
  return static_cast<HBRUSH>(brush_.get());
}

void COdFrame::Paint(HDC dc, const RECT& rc) {
  const DialogSkin& s = Skin().dialog;
  PaintBackground(dc, rc);
  PaintTitle(dc, rc);
  PaintEdges(dc, rc, s.edge, s.borderColor);
  const RECT inner = {rc.left + EdgeWidth(), rc.top + TitleHeight(), rc.right - EdgeWidth(), rc.bottom - EdgeWidth()};
  bool anyBorder = false;
  for (int id : s.border.img) anyBorder = anyBorder || ODCtrl::Image(id);
  if (anyBorder) PaintEdges(dc, inner, s.border, s.borderColor);
}

void COdFrame::PaintBackground(HDC dc, const RECT& rc) {
  const DialogSkin& s = Skin().dialog;
  if (!DrawImage(dc, rc, s.clientBkImg, Fit::kStretch))
    FillGradient(dc, rc, s.clientStartColor, s.clientEndColor, s.clientBkMode == 0);
}

void COdFrame::PaintTitle(HDC dc, const RECT& rc) {
  const DialogSkin& s = Skin().dialog;
  const RECT band = {rc.left, rc.top, rc.right, rc.top + TitleHeight()};
  const SIZE start = ImageSize(s.titleStartImg), end = ImageSize(s.titleEndImg);
  if (ODCtrl::Image(s.titleCenterImg)) {
    DrawImage(dc, RECT{band.left + start.cx, band.top, band.right - end.cx, band.bottom}, s.titleCenterImg,
              s.titleBkMode == 1 ? Fit::kTile : Fit::kStretch);
    DrawImage(dc, RECT{band.left, band.top, band.left + start.cx, band.top + start.cy}, s.titleStartImg);
    DrawImage(dc, RECT{band.right - end.cx, band.top, band.right, band.top + end.cy}, s.titleEndImg);
  } else {
    FillGradient(dc, band, s.titleStartColor, s.titleEndColor, s.titleBkMode == 1);
  }
  const SIZE menu = ImageSize(s.titleSysMenuImg);
  if (menu.cx > 0)
    DrawImage(dc, RECT{s.titleSysMenuPos.x, s.titleSysMenuPos.y, s.titleSysMenuPos.x + menu.cx, s.titleSysMenuPos.y + menu.cy},
              s.titleSysMenuImg);
  // Title text: from its place, or centred or right-aligned in the band.
  RECT text = {s.titleTextPos.x, s.titleTextPos.y, band.right - 8, band.bottom};
  for (Button b : {kMinimise, kMaximise, kClose}) {
    const RECT br = ButtonRect(b);
    if (br.right > br.left) text.right = std::min<LONG>(text.right, br.left - 4);
  }
  const UINT align = s.titleAlign == 1 ? DT_CENTER : s.titleAlign == 2 ? DT_RIGHT : DT_LEFT;
  LOGFONTA lf = {};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, bold);
  const std::string title = Text();
  if (ParseTitleMove(s.titleMove) > 0) {
    // TitleMove: the text travels from the right end of its room to the left, round again.
    if (!titleTimer_) titleTimer_ = SetTimer(hwnd_, kTitleTimer, kTitleStepMs, nullptr);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, title.c_str(), static_cast<int>(title.size()), &extent);
    titleTextWidth_ = extent.cx;
    titleRoom_ = text.right - text.left;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, text.left, band.top, text.right, band.bottom);
    RECT moving = text;
    moving.left = text.right - titleOffset_ / 100;
    moving.right = moving.left + extent.cx + 1;
    DrawTextIn(dc, title, moving, s.txtMovNormalColor, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
  } else {
    DrawTextIn(dc, title, text, s.txtMovNormalColor, align | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  DeleteObject(bold);
  for (Button b : {kMinimise, kMaximise, kClose}) PaintButton(dc, b);
}

// A title button: its picture of four frames (normal, pointer over, pressed, disabled) or
// of one, else a drawn button with its sign.
void COdFrame::PaintButton(HDC dc, Button which) {
  const DialogSkin& s = Skin().dialog;
  const RECT rc = ButtonRect(which);
  if (rc.right <= rc.left) return;
  int image = which == kMinimise ? s.titleMinBtnImg : which == kMaximise ? s.titleMaxBtnImg : s.titleExitBtnImg;
  if (which == kMaximise && IsZoomed(hwnd_) && ODCtrl::Image(s.titleZoomBtnImg)) image = s.titleZoomBtnImg;
  const int frame = pressed_ == which ? 2 : hotButton_ == which ? 1 : 0;
  const int frames = PictureFrames(image);
  if (DrawImageFrame(dc, rc, image, frames == 4 ? frame : 0, frames)) return;
  const ButtonSkin& b = Skin().button;
  const Colour face = which == kClose && frame > 0 ? Rgb(192, 57, 43) : frame > 0 ? b.colorBkIn : b.colorBkOut;
  FillGradient(dc, rc, face, frame == 2 ? face : b.colorBkOut);
  FrameSolid(dc, rc, s.borderColor);
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 2, kWhite);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (which == kClose) {
    MoveToEx(dc, cx - 4, cy - 4, nullptr);
    LineTo(dc, cx + 4, cy + 4);
    MoveToEx(dc, cx + 4, cy - 4, nullptr);
    LineTo(dc, cx - 4, cy + 4);
  } else if (which == kMinimise) {
    MoveToEx(dc, cx - 4, cy + 3, nullptr);
    LineTo(dc, cx + 5, cy + 3);
  } else {
    Rectangle(dc, cx - 4, cy - 4, cx + 5, cy + 5);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// The edge pictures around `rc`; with none, a two-pixel frame in `fallback`.
void COdFrame::PaintEdges(HDC dc, const RECT& rc, const Edges& e, Colour fallback) {
  if (!DrawEdgePictures(dc, rc, e)) FrameSolid(dc, rc, fallback, 2);
}

}  // namespace od
