#include "skin_image_win.h"

#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bitmaps_win.h"
#include "dib_reader.h"
#include "log_file.h"
#include "regions_win.h"
#include "skin_shape.h"

namespace skin {

namespace {

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  bytes->assign(std::istreambuf_iterator<char>(f), {});
  return true;
}

}  // namespace

void CQVBitmap::Reset() {
  bitmap_.reset();
  palette_.reset();
  width_ = height_ = 0;
}

bool CQVBitmap::Load(const std::string& path) {
  Reset();
  if (path.empty()) return false;
  return EndsWithNoCase(path, ".bmp") ? LoadBmp(path) : LoadPicture(path);
}

bool CQVBitmap::LoadBmp(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, &bytes)) {
    TLOG("skin picture %s not found", path.c_str());
    return false;
  }
  DibImage image;
  const DibResult result = DibReadBmpFile(bytes.data(), bytes.size(), &image, DibSizeField::Ignored);
  if (result != DibResult::Ok) {
    TLOG("skin picture %s not read: %s", path.c_str(), DibResultText(result));
    return false;
  }
  BITMAPINFO info = winfx::TopDown32(image.width, image.height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    TLOG("skin picture %s: CreateDIBSection failed (%lu)", path.c_str(), GetLastError());
    return false;
  }
  // 0x00RRGGBB: the top byte stays 0, so colour keys compare as plain colours.
  uint32_t* out = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < image.rgba.size(); i += 4, ++out)
    *out = (uint32_t{image.rgba[i]} << 16) | (uint32_t{image.rgba[i + 1]} << 8) | image.rgba[i + 2];
  bitmap_.reset(bitmap);
  width_ = image.width;
  height_ = image.height;
  if (!image.palette.empty()) {
    const size_t n = image.palette.size() / 4;
    std::vector<char> mem(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(mem.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(n);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* c = &image.palette[i * 4];
      pal->palPalEntry[i] = {c[0], c[1], c[2], 0};
    }
    palette_.reset(CreatePalette(pal));
  }
  return true;
}

bool CQVBitmap::LoadPicture(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, &bytes) || bytes.empty()) {
    TLOG("skin picture %s not found", path.c_str());
    return false;
  }
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!mem) return false;
  std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(GlobalLock(mem)));
  GlobalUnlock(mem);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(mem, TRUE, &stream))) {
    GlobalFree(mem);
    return false;
  }
  IPicture* picture = nullptr;
  const HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                    reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(hr) || !picture) {
    TLOG("skin picture %s not decoded (0x%08lx)", path.c_str(), static_cast<unsigned long>(hr));
    return false;
  }
  OLE_XSIZE_HIMETRIC hmWidth = 0;
  OLE_YSIZE_HIMETRIC hmHeight = 0;
  picture->get_Width(&hmWidth);
  picture->get_Height(&hmHeight);
  HDC screen = GetDC(nullptr);
  // HIMETRIC (hundredths of a millimetre) to pixels at the screen's resolution.
  const int w = MulDiv(hmWidth, GetDeviceCaps(screen, LOGPIXELSX), 2540);
  const int h = MulDiv(hmHeight, GetDeviceCaps(screen, LOGPIXELSY), 2540);
  HBITMAP bitmap = w > 0 && h > 0 ? CreateCompatibleBitmap(screen, w, h) : nullptr;
  if (bitmap) {
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    picture->Render(dc, 0, 0, w, h, 0, hmHeight, hmWidth, -hmHeight, nullptr);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ReleaseDC(nullptr, screen);
  picture->Release();
  if (!bitmap) return false;
  bitmap_.reset(bitmap);
  width_ = w;
  height_ = h;
  return true;
}

std::vector<Rect> BitmapRuns(HBITMAP bitmap, int keyX, int keyY) {
  BITMAP bm;
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return {};
  const int w = bm.bmWidth, h = bm.bmHeight;
  // A top-down 5-6-5 copy; rows of 16-bit pixels are padded to 4 bytes.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = w;
  info.header.biHeight = -h;
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800, info.masks[1] = 0x07E0, info.masks[2] = 0x001F;
  const int stride = ((w * 16 + 31) / 32) * 2;  // in pixels
  std::vector<uint16_t> padded(static_cast<size_t>(stride) * h);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, h, padded.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != h) return {};
  std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::copy(&padded[static_cast<size_t>(y) * stride], &padded[static_cast<size_t>(y) * stride] + w,
              &pixels[static_cast<size_t>(y) * w]);
  return OpaqueRuns(pixels, w, h, keyX, keyY);
}

HRGN RegionFromRects(const std::vector<Rect>& rects) {
  std::vector<RECT> out;
  out.reserve(rects.size());
  for (const Rect& r : rects) out.push_back(RECT{r.left, r.top, r.right, r.bottom});
  return winfx::RegionFromRects(out);
}

HICON LoadSkinIcon(const std::string& path) {
  if (path.empty()) return nullptr;
  return static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 64, 64, LR_LOADFROMFILE));
}

}  // namespace skin
