#include "image_loader_win.h"

#include <new>
#include <vector>

#include "bitmaps_win.h"
#include "codec_modules_win.h"
#include "dib_reader.h"
#include "gif_image_win.h"
#include "handles_win.h"
#include "image_kind.h"
#include "log_file.h"

namespace {

bool ReadPixels(HDC dc, HBITMAP bitmap, int width, int height, std::vector<uint8_t>* bgra) {
  BITMAPINFO info = winfx::TopDown32(width, height);
  bgra->resize(static_cast<size_t>(width) * height * 4);
  return GetDIBits(dc, bitmap, 0, height, bgra->data(), &info, DIB_RGB_COLORS) == height;
}

HBITMAP BitmapFromDib(const DibImage& image) {
  BITMAPINFO info = winfx::TopDown32(image.width, image.height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  uint8_t* d = static_cast<uint8_t*>(bits);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    d[i] = image.rgba[i + 2], d[i + 1] = image.rgba[i + 1], d[i + 2] = image.rgba[i], d[i + 3] = image.rgba[i + 3];
  }
  GdiFlush();
  return bitmap;
}

// Picture plus optional second bitmap as a decoder hands them over: combined, second deleted.
HBITMAP Finish(BOOL ok, HBITMAP picture, HBITMAP second, DWORD width, DWORD height) {
  if (second) {
    if (ok && picture) CombineTransparency(picture, second, static_cast<int>(width), static_cast<int>(height));
    DeleteObject(second);
  }
  if (!ok && picture) {
    DeleteObject(picture);
    picture = nullptr;
  }
  return ok ? picture : nullptr;
}

HBITMAP LoadGif(const void* data, DWORD size) {
  CQVGifImage gif;
  if (gif.LoadFromMem(data, size, TRUE) != CQVGifImage::kLoaded) return nullptr;
  DWORD out[10] = {};
  const BOOL ok = gif.GetNextImage(out);
  return Finish(ok, reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(out[0])),
                reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(out[1])), out[2], out[3]);
}

}  // namespace

bool CombineTransparency(HBITMAP picture, HBITMAP transparency, int width, int height) {
  if (!picture || !transparency || width <= 0 || height <= 0) return false;
  BITMAP a, b;
  if (!GetObject(picture, sizeof a, &a) || !GetObject(transparency, sizeof b, &b) || a.bmWidth != width ||
      a.bmHeight != height || b.bmWidth != width || b.bmHeight != height)
    return false;
  winfx::UniqueMemDc dc(CreateCompatibleDC(nullptr));
  std::vector<uint8_t> colours, alpha;
  if (!dc || !ReadPixels(dc.get(), picture, width, height, &colours) ||
      !ReadPixels(dc.get(), transparency, width, height, &alpha))
    return false;
  for (size_t i = 0; i < colours.size(); i += 4) {
    if (alpha[i + 1] < 128) {
      colours[i] = 0xFF, colours[i + 1] = 0x00, colours[i + 2] = 0xFF;
    }
    colours[i + 3] = 0xFF;
  }
  BITMAPINFO info = winfx::TopDown32(width, height);
  return SetDIBits(dc.get(), picture, 0, height, colours.data(), &info, DIB_RGB_COLORS) == height;
}

HBITMAP LoadImageFromMemory(const void* data, size_t size) try {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (size > 0x7FFFFFFF) return nullptr;
  const DWORD count = static_cast<DWORD>(size);
  HBITMAP picture = nullptr, second = nullptr;
  DWORD width = 0, height = 0;
  switch (SniffImageKind(bytes, size)) {
    case ImageKind::TooShort:
      return nullptr;
    case ImageKind::BadBmp:
      TLOG("bitmap of %u bytes refused: its size field disagrees", static_cast<unsigned>(size));
      return nullptr;
    case ImageKind::Bmp: {
      DibImage image;
      const DibResult result = DibReadBmpFile(bytes, size, &image);
      if (result != DibResult::Ok) {
        TLOG("bitmap of %u bytes refused (%d)", static_cast<unsigned>(size), static_cast<int>(result));
        return nullptr;
      }
      return BitmapFromDib(image);
    }
    case ImageKind::Gif:
      return LoadGif(data, count);
    case ImageKind::Png: {
      const BOOL ok = CodecLoadPngFromMem(data, count, &picture, &second, &width, &height);
      return Finish(ok, picture, second, width, height);
    }
    case ImageKind::Jpeg: {
      const BOOL ok = CodecLoadJpgFromMem(data, count, &picture, &second, &width, &height);
      return Finish(ok, picture, second, width, height);
    }
  }
  return nullptr;
} catch (const std::bad_alloc&) {
  TLOG("picture of %u bytes: out of memory", static_cast<unsigned>(size));
  return nullptr;
}
