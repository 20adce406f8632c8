// Drawing shared by the owner-drawn controls: fills, gradients, frames, skin pictures with
// their magenta left out, text, and a double-buffered paint.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "handles_win.h"
#include "od_skin_set.h"
#include "wnd_win.h"

namespace od {

void FillSolid(HDC dc, const RECT& rc, Colour colour);
// From `from` at the top (or left) to `to` at the bottom (or right).
void FillGradient(HDC dc, const RECT& rc, Colour from, Colour to, bool vertical = true);
// Three stops: first half from `a` to `b`, second half from `b` to `c`.
void FillGradient3(HDC dc, const RECT& rc, Colour a, Colour b, Colour c, bool vertical = true);
// A frame `width` pixels wide inside `rc` (nothing for 0 or less).
void FrameSolid(HDC dc, const RECT& rc, Colour colour, int width = 1);
// A raised (or sunken) edge in two colours.
void Frame3D(HDC dc, const RECT& rc, Colour topLeft, Colour bottomRight);

SIZE ImageSize(int id);  // {0, 0} when there is no such picture
enum class Fit { kStretch, kTile, kCentre, kNine };
// The picture `id` into `rc`, magenta left out. False (nothing drawn) when it is missing.
bool DrawImage(HDC dc, const RECT& rc, int id, Fit fit = Fit::kStretch);
// One of `frames` equal frames of a picture laid side by side.
bool DrawImageFrame(HDC dc, const RECT& rc, int id, int frame, int frames);
// The same for a bitmap that is not the skin's (its owner keeps it).
bool DrawBitmapFrame(HDC dc, const RECT& rc, HBITMAP bitmap, int frame, int frames);

// Eight pictures around `rc` (left, right, top, bottom sides, then the four corners as the
// skin lists them): corners at the corners, sides stretched between them. False when none
// of them is there.
bool DrawEdgePictures(HDC dc, const RECT& rc, const Edges& e);

// A font from a skin description "face,height[,bold]" ("" or unreadable: null).
HFONT CreateSkinFont(const std::string& description);
// The font a control draws with: the skin's, else the window's, else the GUI font.
HFONT ControlFont(HWND hwnd, HFONT skinFont);

void DrawTextIn(HDC dc, const std::string& text, RECT rc, Colour colour, UINT format);

// A window that draws itself whole: WM_ERASEBKGND is swallowed, WM_PAINT goes through a
// buffer and WM_PRINTCLIENT into the given context, both to `paint`.
void PaintWholeWith(winfx::Wnd& wnd, std::function<void(HDC, const RECT&)> paint);

// A 32-bit top-down picture in memory with a context to draw on it and its pixels to read
// and change (0x00RRGGBB each). Skin pictures drawn on it keep their magenta (Wine does not
// key a picture onto a DIB section): draw them on the window afterwards.
class DibCanvas {
 public:
  DibCanvas(HDC like, int w, int h);
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;
  bool Ok() const { return bits_ != nullptr; }
  HDC Dc() const { return dc_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  // Drawing through the context is finished before the pixels are touched.
  uint32_t* Pixels();

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
  int w_ = 0, h_ = 0;
};

// The shape of a picture on a canvas: on each row, from its first pixel that is not magenta
// to its last (magenta inside, as in an outlined picture, stays part of it); null when every
// pixel is magenta.
HRGN KeyedRegion(DibCanvas& canvas);

}  // namespace od
