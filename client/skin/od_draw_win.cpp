#include "od_draw_win.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "buffered_paint_win.h"
#include "od_ctrl_win.h"

namespace od {

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 255);

TRIVERTEX Vertex(int x, int y, Colour c) {
  TRIVERTEX v;
  v.x = x;
  v.y = y;
  v.Red = static_cast<COLOR16>(GetRValue(c) << 8);
  v.Green = static_cast<COLOR16>(GetGValue(c) << 8);
  v.Blue = static_cast<COLOR16>(GetBValue(c) << 8);
  v.Alpha = 0;
  return v;
}

// Part of a picture into a destination rectangle, magenta left out. A picture that changes
// size is stretched first (pixels repeated or dropped, never blended, so magenta stays
// magenta) and then copied one to one: stretching and keying in one step left stray rows.
void Blit(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  if (w == sw && h == sh) {
    TransparentBlt(dc, x, y, w, h, src, sx, sy, sw, sh, kTransparent);
    return;
  }
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP stretched = CreateCompatibleBitmap(dc, w, h);
  if (!mem || !stretched) {
    if (stretched) DeleteObject(stretched);
    if (mem) DeleteDC(mem);
    TransparentBlt(dc, x, y, w, h, src, sx, sy, sw, sh, kTransparent);
    return;
  }
  HGDIOBJ old = SelectObject(mem, stretched);
  SetStretchBltMode(mem, COLORONCOLOR);
  StretchBlt(mem, 0, 0, w, h, src, sx, sy, sw, sh, SRCCOPY);
  TransparentBlt(dc, x, y, w, h, mem, 0, 0, w, h, kTransparent);
  SelectObject(mem, old);
  DeleteObject(stretched);
  DeleteDC(mem);
}

}  // namespace

void FillSolid(HDC dc, const RECT& rc, Colour colour) {
  const COLORREF old = SetBkColor(dc, colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

void FillGradient(HDC dc, const RECT& rc, Colour from, Colour to, bool vertical) {
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  TRIVERTEX v[2] = {Vertex(rc.left, rc.top, from), Vertex(rc.right, rc.bottom, to)};
  GRADIENT_RECT r = {0, 1};
  if (!GradientFill(dc, v, 2, &r, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H)) FillSolid(dc, rc, from);
}

void FillGradient3(HDC dc, const RECT& rc, Colour a, Colour b, Colour c, bool vertical) {
  RECT first = rc, second = rc;
  if (vertical) {
    first.bottom = second.top = rc.top + (rc.bottom - rc.top) / 2;
  } else {
    first.right = second.left = rc.left + (rc.right - rc.left) / 2;
  }
  FillGradient(dc, first, a, b, vertical);
  FillGradient(dc, second, b, c, vertical);
}

void FrameSolid(HDC dc, const RECT& rc, Colour colour, int width) {
  for (int i = 0; i < width; ++i) {
    const RECT r = {rc.left + i, rc.top + i, rc.right - i, rc.bottom - i};
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, colour);
    FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, colour);
    FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, colour);
  }
}

void Frame3D(HDC dc, const RECT& rc, Colour topLeft, Colour bottomRight) {
  FillSolid(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, topLeft);
  FillSolid(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, topLeft);
  FillSolid(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, bottomRight);
  FillSolid(dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, bottomRight);
}

SIZE ImageSize(int id) {
  BITMAP bm;
  HBITMAP bitmap = ODCtrl::Image(id);
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

bool DrawImage(HDC dc, const RECT& rc, int id, Fit fit) {
  HBITMAP bitmap = ODCtrl::Image(id);
  if (!bitmap) return false;
  const SIZE size = ImageSize(id);
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, bitmap);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  switch (fit) {
    case Fit::kStretch:
      Blit(dc, rc.left, rc.top, w, h, src, 0, 0, size.cx, size.cy);
      break;
    case Fit::kCentre:
      Blit(dc, rc.left + (w - size.cx) / 2, rc.top + (h - size.cy) / 2, size.cx, size.cy, src, 0, 0, size.cx, size.cy);
      break;
    case Fit::kTile:
      for (int y = rc.top; y < rc.bottom; y += size.cy)
        for (int x = rc.left; x < rc.right; x += size.cx) {
          const int cw = std::min<int>(size.cx, rc.right - x), ch = std::min<int>(size.cy, rc.bottom - y);
          Blit(dc, x, y, cw, ch, src, 0, 0, cw, ch);
        }
      break;
    case Fit::kNine: {
      // Corners kept, edges and middle stretched: a third of the picture each way.
      const int cx = size.cx / 3, cy = size.cy / 3;
      const int xs[4] = {0, cx, size.cx - cx, size.cx}, ys[4] = {0, cy, size.cy - cy, size.cy};
      const int dx[4] = {static_cast<int>(rc.left), static_cast<int>(rc.left) + cx, static_cast<int>(rc.right) - cx,
                         static_cast<int>(rc.right)};
      const int dy[4] = {static_cast<int>(rc.top), static_cast<int>(rc.top) + cy, static_cast<int>(rc.bottom) - cy,
                         static_cast<int>(rc.bottom)};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          Blit(dc, dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j], src, xs[i], ys[j], xs[i + 1] - xs[i],
               ys[j + 1] - ys[j]);
      break;
    }
  }
  SelectObject(src, old);
  DeleteDC(src);
  return true;
}

bool DrawImageFrame(HDC dc, const RECT& rc, int id, int frame, int frames) {
  return DrawBitmapFrame(dc, rc, ODCtrl::Image(id), frame, frames);
}

bool DrawBitmapFrame(HDC dc, const RECT& rc, HBITMAP bitmap, int frame, int frames) {
  BITMAP bm;
  if (!bitmap || frames <= 0 || !GetObjectA(bitmap, sizeof bm, &bm)) return false;
  const int fw = bm.bmWidth / frames;
  frame = std::max(0, std::min(frame, frames - 1));
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, bitmap);
  Blit(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, src, fw * frame, 0, fw, bm.bmHeight);
  SelectObject(src, old);
  DeleteDC(src);
  return true;
}

bool DrawEdgePictures(HDC dc, const RECT& rc, const Edges& e) {
  const SIZE lt = ImageSize(e.img[4]), rt = ImageSize(e.img[5]), lb = ImageSize(e.img[6]), rb = ImageSize(e.img[7]);
  const SIZE l = ImageSize(e.img[0]), r = ImageSize(e.img[1]), t = ImageSize(e.img[2]), b = ImageSize(e.img[3]);
  bool any = false;
  any |= DrawImage(dc, RECT{rc.left, rc.top + lt.cy, rc.left + l.cx, rc.bottom - lb.cy}, e.img[0]);
  any |= DrawImage(dc, RECT{rc.right - r.cx, rc.top + rt.cy, rc.right, rc.bottom - rb.cy}, e.img[1]);
  any |= DrawImage(dc, RECT{rc.left + lt.cx, rc.top, rc.right - rt.cx, rc.top + t.cy}, e.img[2]);
  any |= DrawImage(dc, RECT{rc.left + lb.cx, rc.bottom - b.cy, rc.right - rb.cx, rc.bottom}, e.img[3]);
  any |= DrawImage(dc, RECT{rc.left, rc.top, rc.left + lt.cx, rc.top + lt.cy}, e.img[4]);
  any |= DrawImage(dc, RECT{rc.right - rt.cx, rc.top, rc.right, rc.top + rt.cy}, e.img[5]);
  any |= DrawImage(dc, RECT{rc.left, rc.bottom - lb.cy, rc.left + lb.cx, rc.bottom}, e.img[6]);
  any |= DrawImage(dc, RECT{rc.right - rb.cx, rc.bottom - rb.cy, rc.right, rc.bottom}, e.img[7]);
  return any;
}

HFONT CreateSkinFont(const std::string& description) {
  if (description.empty()) return nullptr;
  const size_t comma = description.find(',');
  const std::string face = description.substr(0, comma);
  int height = 12;
  bool bold = false;
  if (comma != std::string::npos) {
    height = std::atoi(description.c_str() + comma + 1);
    const size_t second = description.find(',', comma + 1);
    bold = second != std::string::npos && std::atoi(description.c_str() + second + 1) != 0;
  }
  if (face.empty() || height <= 0 || height > 200) return nullptr;
  LOGFONTA lf = {};
  lf.lfHeight = -height;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectA(&lf);
}

HFONT ControlFont(HWND hwnd, HFONT skinFont) {
  if (skinFont) return skinFont;
  if (HFONT own = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0))) return own;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void DrawTextIn(HDC dc, const std::string& text, RECT rc, Colour colour, UINT format) {
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old = SetTextColor(dc, colour);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
  SetTextColor(dc, old);
  SetBkMode(dc, oldMode);
}

void PaintWholeWith(winfx::Wnd& wnd, std::function<void(HDC, const RECT&)> paint) {
  winfx::Wnd* w = &wnd;
  wnd.On(WM_ERASEBKGND, [](WPARAM, LPARAM) -> LRESULT { return 1; });
  wnd.On(WM_PAINT, [w, paint](WPARAM, LPARAM) -> LRESULT {
    winfx::BufferedPaint buffer(w->Handle());
    paint(buffer.Dc(), buffer.Rect());
    return 0;
  });
  wnd.On(WM_PRINTCLIENT, [w, paint](WPARAM wp, LPARAM) -> LRESULT {
    RECT rc;
    GetClientRect(w->Handle(), &rc);
    paint(reinterpret_cast<HDC>(wp), rc);
    return 0;
  });
}

DibCanvas::DibCanvas(HDC like, int w, int h) : w_(std::max(1, w)), h_(std::max(1, h)) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w_;
  bi.bmiHeader.biHeight = -h_;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(like, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  dc_ = CreateCompatibleDC(like);
  if (!bitmap_ || !dc_) return;
  old_ = SelectObject(dc_, bitmap_);
  bits_ = static_cast<uint32_t*>(bits);
}

DibCanvas::~DibCanvas() {
  if (dc_ && old_) SelectObject(dc_, old_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

uint32_t* DibCanvas::Pixels() {
  GdiFlush();
  return bits_;
}

HRGN KeyedRegion(DibCanvas& canvas) {
  const uint32_t* px = canvas.Pixels();
  if (!px) return nullptr;
  std::vector<RECT> runs;
  for (int y = 0; y < canvas.Height(); ++y) {
    const uint32_t* row = px + static_cast<size_t>(y) * canvas.Width();
    auto opaque = [row](int x) { return (row[x] & 0xFFFFFF) != 0xFF00FF; };
    int first = 0, last = canvas.Width() - 1;
    while (first <= last && !opaque(first)) ++first;
    while (last >= first && !opaque(last)) --last;
    if (first <= last) runs.push_back(RECT{first, y, last + 1, y + 1});
  }
  if (runs.empty()) return nullptr;
  std::vector<char> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATA*>(data.data());
  header->rdh.dwSize = sizeof(RGNDATAHEADER);
  header->rdh.iType = RDH_RECTANGLES;
  header->rdh.nCount = static_cast<DWORD>(runs.size());
  header->rdh.rcBound = RECT{0, 0, canvas.Width(), canvas.Height()};
  std::copy(runs.begin(), runs.end(), reinterpret_cast<RECT*>(header->Buffer));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), header);
}

}  // namespace od
