// "QVJPG.dll": JPEG pictures to bitmaps or raw pixels, and bitmaps or packed DIBs to JPEG.
#include <windows.h>

#include <cstring>
#include <new>

#include "codec_bitmap_win.h"
#include "image_codec.h"

namespace {

// DIB-style bits: bottom-up rows of BGR, each padded to four bytes.
HGLOBAL PixelBlock(const CodecImage& image, DWORD* width, DWORD* height) try {
  const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> bits(stride * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* s = &image.rgba[static_cast<size_t>(y) * image.width * 4];
    uint8_t* d = &bits[stride * (image.height - 1 - y)];
    for (int x = 0; x < image.width; ++x, s += 4, d += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
  }
  HGLOBAL block = CodecGlobalFromBytes(bits.data(), bits.size());
  if (block) {
    if (width) *width = static_cast<DWORD>(image.width);
    if (height) *height = static_cast<DWORD>(image.height);
  }
  return block;
} catch (const std::bad_alloc&) {
  return nullptr;
}

bool Decode(const uint8_t* data, DWORD size, CodecImage* image) {
  return data && CodecDecode(CodecKind::Jpeg, data, size, image);
}

bool DecodeFile(const char* path, CodecImage* image) {
  std::vector<uint8_t> bytes;
  return CodecReadFile(path, &bytes) && Decode(bytes.data(), static_cast<DWORD>(bytes.size()), image);
}

bool Encode(const CodecImage& image, int quality, std::string* jpeg) {
  return CodecEncodeJpeg(image.rgba.data(), image.width, image.height, 4, quality, jpeg);
}

}  // namespace

extern "C" {

// Raw pixels in a global block (see PixelBlock) with the picture's size; null on failure.
CODEC_EXPORT HGLOBAL WINAPI LoadJpgFileImageData(const char* path, DWORD* width, DWORD* height) {
  CodecImage image;
  return DecodeFile(path, &image) ? PixelBlock(image, width, height) : nullptr;
}

CODEC_EXPORT HGLOBAL WINAPI LoadJpgImageDataFromMem(const BYTE* data, DWORD size, DWORD* width,
                                                             DWORD* height) {
  CodecImage image;
  return Decode(data, size, &image) ? PixelBlock(image, width, height) : nullptr;
}

// The picture as a bitmap (caller owns it); a JPEG has no transparency, so the second
// bitmap is always null. Width and height follow.
CODEC_EXPORT BOOL WINAPI LoadJpgFile(const char* path, HBITMAP* bitmap, HBITMAP* mask, DWORD* width,
                                              DWORD* height) {
  CodecImage image;
  return DecodeFile(path, &image) && CodecHandOver(image, bitmap, mask, width, height);
}

CODEC_EXPORT BOOL WINAPI LoadJpgFromMem(const BYTE* data, DWORD size, HBITMAP* bitmap, HBITMAP* mask,
                                                 DWORD* width, DWORD* height) {
  CodecImage image;
  return Decode(data, size, &image) && CodecHandOver(image, bitmap, mask, width, height);
}

// quality 1-100 (anything else: 90).
CODEC_EXPORT BOOL WINAPI WriteBitmapToJpeg(HBITMAP bitmap, const char* path, int quality) {
  CodecImage image;
  std::string jpeg;
  return CodecImageFromBitmap(bitmap, &image) && Encode(image, quality, &jpeg) && CodecWriteFile(path, jpeg);
}

// A packed DIB in global memory (the caller keeps it) written as a JPEG file.
CODEC_EXPORT BOOL WINAPI WriteDibToJpeg(HGLOBAL dib, const char* path, int quality) {
  CodecImage image;
  std::string jpeg;
  return CodecImageFromGlobalDib(dib, &image) && Encode(image, quality, &jpeg) && CodecWriteFile(path, jpeg);
}

// The same into a new global block of *size bytes (free it with FreeDataHandle).
CODEC_EXPORT HGLOBAL WINAPI WriteDibToJpegMEM(HGLOBAL dib, int quality, DWORD* size) {
  CodecImage image;
  std::string jpeg;
  if (!CodecImageFromGlobalDib(dib, &image) || !Encode(image, quality, &jpeg)) return nullptr;
  HGLOBAL block = CodecGlobalFromBytes(jpeg.data(), jpeg.size());
  if (block && size) *size = static_cast<DWORD>(jpeg.size());
  return block;
}

// Access to the global blocks this module hands out.
CODEC_EXPORT void* WINAPI GetPointerFromHandleLock(HGLOBAL block) { return block ? GlobalLock(block) : nullptr; }
CODEC_EXPORT BOOL WINAPI UnLockDataHandle(HGLOBAL block) {
  return block && (GlobalUnlock(block) || GetLastError() == NO_ERROR);
}
CODEC_EXPORT BOOL WINAPI FreeDataHandle(HGLOBAL block) { return block && GlobalFree(block) == nullptr; }

}  // extern "C"
