#include "od_button_win.h"

#include <algorithm>

namespace od {

namespace {

Colour Lighter(Colour c, int by) {
  return Rgb(std::min(255, static_cast<int>(GetRValue(c)) + by), std::min(255, static_cast<int>(GetGValue(c)) + by),
             std::min(255, static_cast<int>(GetBValue(c)) + by));
}

constexpr int kMark = 14;  // check and radio marks

}  // namespace

COdButton::COdButton() {
  PaintWhole();
  // The system button draws pressing, checking and focus at once: draw over it.
  for (UINT m : {static_cast<UINT>(BM_SETSTATE), static_cast<UINT>(BM_SETCHECK), static_cast<UINT>(WM_SETFOCUS),
                 static_cast<UINT>(WM_KILLFOCUS), static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_LBUTTONUP),
                 static_cast<UINT>(WM_ENABLE), static_cast<UINT>(WM_SETTEXT), static_cast<UINT>(BM_SETSTYLE),
                 static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_KEYUP), static_cast<UINT>(WM_UPDATEUISTATE)})
    RepaintAfter(m);
}

COdButton::Kind COdButton::KindOf() const {
  switch (GetWindowLongA(hwnd_, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
      return Kind::kCheck;
    case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
      return Kind::kRadio;
    default:
      return Kind::kPush;
  }
}

void COdButton::SetPicture(HBITMAP picture, int frames) {
  picture_ = picture;
  pictureFrames_ = frames > 0 ? frames : 1;
  BITMAP bm;
  if (hwnd_ && picture_ && GetObjectA(picture_, sizeof bm, &bm))
    SetWindowPos(hwnd_, nullptr, 0, 0, bm.bmWidth / pictureFrames_, bm.bmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

int COdButton::StateFrame() const {
  if (!Enabled()) return 3;
  if (SendMessageA(hwnd_, BM_GETSTATE, 0, 0) & BST_PUSHED) return 2;
  return Hot() ? 1 : 0;
}

void COdButton::OnTaken() {
  const ButtonSkin& s = Skin().button;
  if (s.setSizeToContent && KindOf() == Kind::kPush) {
    const SIZE size = ImageSize(s.imageBtnOut);
    if (size.cx > 0) SetWindowPos(hwnd_, nullptr, 0, 0, size.cx / 4, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void COdButton::Paint(HDC dc, const RECT& rc) {
  const ButtonSkin& s = Skin().button;
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd_, nullptr));
  if (KindOf() == Kind::kPush) {
    PaintPush(dc, rc, s);
  } else {
    PaintMark(dc, rc, s, KindOf() == Kind::kRadio);
  }
  SelectObject(dc, oldFont);
}

bool COdButton::Transparent() const { return (GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0; }

bool COdButton::DrawFace(HDC dc, const RECT& rc, int frame) {
  if (DrawBitmapFrame(dc, rc, picture_, std::min(frame, pictureFrames_ - 1), pictureFrames_)) return true;
  const ButtonSkin& s = Skin().button;
  const bool trans = Transparent();
  const int in = trans && s.transBtnIn ? s.transBtnIn : s.imageBtnIn;
  const int out = trans && s.transBtnOut ? s.transBtnOut : s.imageBtnOut;
  if ((frame == 1 || frame == 2) && in && DrawImage(dc, rc, in, Fit::kNine)) return true;
  if (!out) return false;
  const SIZE size = ImageSize(out);
  const int frames = size.cy > 0 && size.cx >= 4 * size.cy ? 4 : 1;
  return frames == 4 ? DrawImageFrame(dc, rc, out, frame, 4) : DrawImage(dc, rc, out, Fit::kNine);
}

void COdButton::Shape(const RECT& rc) {
  const ShapeKey key = {ODCtrl::Generation(), picture_, rc.right - rc.left, rc.bottom - rc.top, Transparent()};
  if (key == shapeKey_) return;
  shapeKey_ = key;
  HRGN shape = nullptr;
  if (Skin().button.defaultMakeIrregular) {
    DibCanvas face(nullptr, key.w, key.h);
    if (face.Ok()) {
      FillSolid(face.Dc(), RECT{0, 0, key.w, key.h}, Rgb(255, 0, 255));
      if (DrawFace(face.Dc(), RECT{0, 0, key.w, key.h}, 0)) shape = KeyedRegion(face);
    }
  }
  if (!shape && !shaped_) return;
  SetWindowRgn(hwnd_, shape, FALSE);  // the window owns it from here
  shaped_ = shape != nullptr;
}

// A push button: its owner's picture, or the skin's (four frames: normal, pointer over,
// pressed, disabled; the "In" picture, when there is one, for pointer over and pressed), or
// its colours with a solid border and a raised edge.
void COdButton::PaintPush(HDC dc, const RECT& rc, const ButtonSkin& s) {
  const int frame = StateFrame();
  const bool pressed = frame == 2, enabled = frame != 3;
  Shape(rc);
  PaintParentBackground(dc, rc);
  Colour bk = pressed || Hot() ? s.colorBkIn : Focused() ? s.colorBkFocus : s.colorBkOut;
  Colour fg = pressed || Hot() ? s.colorFgIn : Focused() ? s.colorFgFocus : s.colorFgOut;
  if (!enabled) fg = Rgb(150, 150, 150);
  if (picture_ && DrawFace(dc, rc, frame)) {
    if (Focused() && enabled) PaintFocus(dc, rc, s.colorFgFocus);
    return;
  }
  if (!DrawFace(dc, rc, frame)) {
    FillGradient(dc, rc, pressed ? bk : Lighter(bk, 40), pressed ? Lighter(bk, 40) : bk);
    FrameSolid(dc, rc, s.colorSolidBorder);
    const RECT inner = {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    if (pressed) Frame3D(dc, inner, s.color3DBottomRight, s.color3DTopLeft);
    else Frame3D(dc, inner, s.color3DTopLeft, s.color3DBottomRight);
  }
  RECT text = rc;
  if (pressed) OffsetRect(&text, 1, 1);
  DrawTextIn(dc, Text(), text, fg, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (Focused() && enabled) PaintFocus(dc, rc, fg);
}

// The focused button's ring, inside its rim, in the skin's focus colour.
void COdButton::PaintFocus(HDC dc, const RECT& rc, Colour colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3, 6, 6);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// A check box or radio button: its mark picture (checked or not), or a drawn box or circle
// with the check colour, and the text beside it.
void COdButton::PaintMark(HDC dc, const RECT& rc, const ButtonSkin& s, bool radio) {
  PaintParentBackground(dc, rc);
  const bool checked = SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const Colour fg = !Enabled() ? Rgb(150, 150, 150)
                    : Hot()    ? (radio ? s.colorRadioFgIn : s.colorCheckFgIn)
                    : Focused() ? (radio ? s.colorRadioFgFocus : s.colorCheckFgFocus)
                                : (radio ? s.colorRadioFgOut : s.colorCheckFgOut);
  const bool trans = Transparent();
  auto pick = [trans](int image, int transImage) { return trans && transImage ? transImage : image; };
  const int image = radio ? (checked ? pick(s.imageBtnRadioed, s.transBtnRadioed)
                                     : pick(s.imageBtnUnradioed, s.transBtnUnradioed))
                          : (checked ? pick(s.imageBtnChecked, s.transBtnChecked)
                                     : pick(s.imageBtnUnchecked, s.transBtnUnchecked));
  const int top = rc.top + (rc.bottom - rc.top - kMark) / 2;
  const RECT mark = {rc.left + 1, top, rc.left + 1 + kMark, top + kMark};
  if (!DrawImage(dc, mark, image, Fit::kCentre)) {
    HBRUSH face = CreateSolidBrush(kCream);
    HPEN rim = CreatePen(PS_SOLID, 1, s.colorSolidBorder);
    HGDIOBJ oldBrush = SelectObject(dc, face), oldPen = SelectObject(dc, rim);
    if (radio) Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
    else Rectangle(dc, mark.left, mark.top, mark.right, mark.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(face);
    DeleteObject(rim);
    if (checked) {
      const Colour on = Rgb(30, 91, 58);
      if (radio) {
        HBRUSH dot = CreateSolidBrush(on);
        HGDIOBJ old = SelectObject(dc, dot);
        HGDIOBJ oldPen2 = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, mark.left + 4, mark.top + 4, mark.right - 3, mark.bottom - 3);
        SelectObject(dc, oldPen2);
        SelectObject(dc, old);
        DeleteObject(dot);
      } else {
        HPEN tick = CreatePen(PS_SOLID, 2, on);
        HGDIOBJ old = SelectObject(dc, tick);
        MoveToEx(dc, mark.left + 3, mark.top + 7, nullptr);
        LineTo(dc, mark.left + 6, mark.top + 10);
        LineTo(dc, mark.left + 11, mark.top + 3);
        SelectObject(dc, old);
        DeleteObject(tick);
      }
    }
  }
  RECT text = rc;
  text.left = mark.right + 5;
  DrawTextIn(dc, Text(), text, fg, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace od
