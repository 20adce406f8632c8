#include "image_button_win.h"

#include <algorithm>

#include "bitmap_region_win.h"
#include "skin_draw_win.h"

namespace {
const COLORREF kMagenta = RGB(255, 0, 255);
}

CImageButton::CImageButton() {
  On(WM_MOUSEMOVE, [this](WPARAM wp, LPARAM lp) { return OnMouseMove(wp, lp); });
  On(WM_LBUTTONUP, [this](WPARAM wp, LPARAM lp) {
    EndHover();
    return DefaultProc(WM_LBUTTONUP, wp, lp);
  });
  On(WM_CAPTURECHANGED, [this](WPARAM wp, LPARAM lp) {
    if (reinterpret_cast<HWND>(lp) != hwnd_) EndHover();
    return DefaultProc(WM_CAPTURECHANGED, wp, lp);
  });
  On(WM_TIMER, [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (wp != kTimerId) return DefaultProc(WM_TIMER, wp, lp);
    ++counter_;
    Redraw();
    return 0;
  });
  On(WM_SIZE, [this](WPARAM wp, LPARAM lp) {
    ApplyShape();
    return DefaultProc(WM_SIZE, wp, lp);
  });
  On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });  // the picture covers the shape
}

bool CImageButton::Create(HWND parent, int id, const RECT& rc) {
  HWND hwnd = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc.left, rc.top,
                              rc.right - rc.left, rc.bottom - rc.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) return false;
  Attach(hwnd);
  return true;
}

int CImageButton::FrameWidth() const {
  BITMAP bm;
  if (!bitmap_ || !GetObjectA(bitmap_, sizeof bm, &bm)) return 0;
  return bm.bmWidth / frames_;
}

void CImageButton::SetImage(HBITMAP bitmap, int frames, int regionFrame, UINT timerMs, const char* caption, HFONT font,
                            COLORREF colour) {
  bitmap_ = bitmap;
  frames_ = std::max(1, frames);
  regionFrame_ = std::min(std::max(0, regionFrame), frames_ - 1);
  // Four frames or more: the states take equal shares in the order normal, hover, pressed,
  // disabled. Fewer: every state animates through all of them.
  const int share = frames_ >= 4 ? frames_ / 4 : frames_;
  for (int s = 0; s < 4; ++s) {
    firstFrame_[s] = frames_ >= 4 ? s * share : 0;
    frameCount_[s] = share;
  }
  counter_ = 0;
  caption_ = caption ? caption : "";
  font_ = font;
  colour_ = colour;
  BITMAP bm;
  if (bitmap_ && GetObjectA(bitmap_, sizeof bm, &bm)) {
    shapeWidth_ = 0;  // the shape is made again even when the size stays
    SetWindowPos(hwnd_, nullptr, 0, 0, FrameWidth(), bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyShape();
  }
  KillTimer(hwnd_, kTimerId);
  if (timerMs) SetTimer(hwnd_, kTimerId, timerMs, nullptr);
  Redraw();
}

void CImageButton::ApplyShape() {
  RECT rc;
  if (!bitmap_ || !GetClientRect(hwnd_, &rc) || rc.right <= 0 || rc.bottom <= 0) return;
  if (rc.right == shapeWidth_ && rc.bottom == shapeHeight_) return;
  BITMAP bm;
  GetObjectA(bitmap_, sizeof bm, &bm);
  PixelBitmap frame;
  if (!frame.Create(rc.right, rc.bottom)) return;
  // The region frame as drawn at the window's size (its design size: exactly the picture).
  const int fw = FrameWidth();
  StretchPicture(frame.DC(), 0, 0, rc.right, rc.bottom, bitmap_, regionFrame_ * fw, 0, fw, bm.bmHeight);
  GdiFlush();
  if (HRGN shape = BitmapRegion(frame.Bitmap(), kMagenta)) {
    SetWindowRgn(hwnd_, shape, TRUE);
    shapeWidth_ = rc.right;
    shapeHeight_ = rc.bottom;
  }
}

int CImageButton::FrameFor(State state) const {
  const int count = std::max(1, frameCount_[state]);
  return firstFrame_[state] + counter_ % count;
}

bool CImageButton::DrawItem(const DRAWITEMSTRUCT& item) {
  if (!bitmap_) return false;
  const State state = (item.itemState & ODS_DISABLED) ? kDisabled
                      : (item.itemState & ODS_SELECTED) ? kPressed
                      : hover_ ? kHover
                               : kNormal;
  if (state != lastState_) counter_ = 0;
  lastState_ = state;
  if (counter_ >= frameCount_[state]) counter_ = 0;
  const RECT& rc = item.rcItem;
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  BITMAP bm;
  GetObjectA(bitmap_, sizeof bm, &bm);
  const int fw = FrameWidth();
  PixelBitmap scratch;
  if (!scratch.Create(w, h)) return false;
  StretchPicture(scratch.DC(), 0, 0, w, h, bitmap_, FrameFor(state) * fw, 0, fw, bm.bmHeight);
  TransparentBlt(item.hDC, rc.left, rc.top, w, h, scratch.DC(), 0, 0, w, h, kMagenta);
  if (!caption_.empty()) {
    HGDIOBJ oldFont = font_ ? SelectObject(item.hDC, font_) : nullptr;
    const int oldMode = SetBkMode(item.hDC, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(item.hDC, colour_);
    RECT text = rc;
    DrawTextA(item.hDC, caption_.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(item.hDC, oldColour);
    SetBkMode(item.hDC, oldMode);
    if (oldFont) SelectObject(item.hDC, oldFont);
  }
  return true;
}

LRESULT CImageButton::OnMouseMove(WPARAM wp, LPARAM lp) {
  const POINT pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  RECT rc;
  GetClientRect(hwnd_, &rc);
  const bool inside = PtInRect(&rc, pt) != FALSE;
  if (!hover_ && inside && !(wp & MK_LBUTTON)) {
    hover_ = true;
    SetCapture(hwnd_);  // to see the mouse leave
    Redraw();
  } else if (hover_ && !inside) {
    EndHover();
    if (GetCapture() == hwnd_ && !(wp & MK_LBUTTON)) ReleaseCapture();
  }
  return DefaultProc(WM_MOUSEMOVE, wp, lp);
}

void CImageButton::EndHover() {
  if (!hover_) return;
  hover_ = false;
  Redraw();
}
