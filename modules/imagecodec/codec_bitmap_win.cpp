#include "codec_bitmap_win.h"

#include <cstring>
#include <new>

#include "bitmaps_win.h"
#include "dib_reader.h"
#include "handles_win.h"

namespace {

HBITMAP MakeDib(int width, int height, uint8_t** bits) {
  BITMAPINFO info = winfx::TopDown32(width, height);
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = static_cast<uint8_t*>(pixels);
  return bitmap;
}

}  // namespace

HBITMAP CodecBitmapFromImage(const CodecImage& image) {
  uint8_t* bits = nullptr;
  HBITMAP bitmap = MakeDib(image.width, image.height, &bits);
  if (!bitmap) return nullptr;
  const size_t count = static_cast<size_t>(image.width) * image.height;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = &image.rgba[i * 4];
    uint8_t* d = bits + i * 4;
    d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
  }
  GdiFlush();
  return bitmap;
}

HBITMAP CodecMaskFromImage(const CodecImage& image) {
  if (!image.HasTransparency()) return nullptr;
  uint8_t* bits = nullptr;
  HBITMAP bitmap = MakeDib(image.width, image.height, &bits);
  if (!bitmap) return nullptr;
  const size_t count = static_cast<size_t>(image.width) * image.height;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t a = image.rgba[i * 4 + 3];
    bits[i * 4] = bits[i * 4 + 1] = bits[i * 4 + 2] = a;
    bits[i * 4 + 3] = 0xFF;
  }
  GdiFlush();
  return bitmap;
}

bool CodecHandOver(const CodecImage& image, HBITMAP* bitmap, HBITMAP* mask, DWORD* width, DWORD* height) {
  HBITMAP colours = CodecBitmapFromImage(image);
  if (!colours) return false;
  HBITMAP alpha = CodecMaskFromImage(image);
  if (bitmap) {
    *bitmap = colours;
  } else {
    DeleteObject(colours);
  }
  if (mask) {
    *mask = alpha;
  } else if (alpha) {
    DeleteObject(alpha);
  }
  if (width) *width = static_cast<DWORD>(image.width);
  if (height) *height = static_cast<DWORD>(image.height);
  return true;
}

bool CodecImageFromBitmap(HBITMAP bitmap, CodecImage* image) try {
  BITMAP info;
  if (!bitmap || GetObject(bitmap, sizeof info, &info) == 0 || !CodecSizeAcceptable(info.bmWidth, info.bmHeight))
    return false;
  BITMAPINFO request = winfx::TopDown32(info.bmWidth, info.bmHeight);
  std::vector<uint8_t> bgra(static_cast<size_t>(info.bmWidth) * info.bmHeight * 4);
  winfx::UniqueMemDc dc(CreateCompatibleDC(nullptr));
  if (!dc || GetDIBits(dc.get(), bitmap, 0, info.bmHeight, bgra.data(), &request, DIB_RGB_COLORS) != info.bmHeight)
    return false;
  image->width = info.bmWidth;
  image->height = info.bmHeight;
  image->rgba.resize(bgra.size());
  for (size_t i = 0; i < bgra.size(); i += 4) {
    image->rgba[i] = bgra[i + 2], image->rgba[i + 1] = bgra[i + 1], image->rgba[i + 2] = bgra[i];
    image->rgba[i + 3] = 0xFF;
  }
  return true;
} catch (const std::bad_alloc&) {
  return false;  // too large for this process: a failure like any other
}

bool CodecImageFromGlobalDib(HGLOBAL dib, CodecImage* image) try {
  if (!dib) return false;
  const SIZE_T size = GlobalSize(dib);
  const void* bytes = GlobalLock(dib);
  if (!bytes) return false;
  DibImage read;
  const bool ok = DibReadPacked(static_cast<const uint8_t*>(bytes), size, &read) == DibResult::Ok;
  GlobalUnlock(dib);
  if (!ok) return false;
  image->width = read.width;
  image->height = read.height;
  image->rgba = std::move(read.rgba);
  for (size_t i = 3; i < image->rgba.size(); i += 4) image->rgba[i] = 0xFF;  // a JPEG has no alpha
  return true;
} catch (const std::bad_alloc&) {
  return false;  // too large for this process: a failure like any other
}

HGLOBAL CodecGlobalFromBytes(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    if (size) std::memcpy(p, data, size);
    GlobalUnlock(block);
    return block;
  }
  GlobalFree(block);
  return nullptr;
}

bool CodecReadFile(const char* path, std::vector<uint8_t>* bytes) try {
  if (!path) return false;
  winfx::UniqueHandle file(
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
  bytes->resize(static_cast<size_t>(size.QuadPart));
  DWORD total = 0;
  while (total < bytes->size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes->data() + total, static_cast<DWORD>(bytes->size() - total), &got, nullptr) || !got)
      return false;
    total += got;
  }
  return true;
} catch (const std::bad_alloc&) {
  return false;  // too large for this process: a failure like any other
}

bool CodecWriteFile(const char* path, const std::string& bytes) {
  if (!path) return false;
  winfx::UniqueHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}
