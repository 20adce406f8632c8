// "QVPNG.dll": PNG pictures to bitmaps (colours plus a transparency bitmap), and back.
#include <windows.h>

#include "codec_bitmap_win.h"
#include "image_codec.h"

namespace {

bool Decode(const uint8_t* data, DWORD size, CodecImage* image) {
  return data && CodecDecode(CodecKind::Png, data, size, image);
}

HGLOBAL Block(const std::string& png, DWORD* size) {
  HGLOBAL block = CodecGlobalFromBytes(png.data(), png.size());
  if (block && size) *size = static_cast<DWORD>(png.size());
  return block;
}

}  // namespace

extern "C" {

// The colours as a bitmap and, when the picture has transparency, the alpha as a second
// bitmap (grey level = alpha; null when opaque); both owned by the caller. Width, height.
CODEC_EXPORT BOOL WINAPI LoadPNGFile(const char* path, HBITMAP* bitmap, HBITMAP* mask, DWORD* width,
                                              DWORD* height) {
  std::vector<uint8_t> bytes;
  CodecImage image;
  return CodecReadFile(path, &bytes) && Decode(bytes.data(), static_cast<DWORD>(bytes.size()), &image) &&
         CodecHandOver(image, bitmap, mask, width, height);
}

CODEC_EXPORT BOOL WINAPI LoadPNGFromMem(const BYTE* data, DWORD size, HBITMAP* bitmap, HBITMAP* mask,
                                                 DWORD* width, DWORD* height) {
  CodecImage image;
  return Decode(data, size, &image) && CodecHandOver(image, bitmap, mask, width, height);
}

// A bitmap as a PNG in a new global block of *size bytes (the caller frees it with GlobalFree).
CODEC_EXPORT HGLOBAL WINAPI WriteBmpToPNGMem(HBITMAP bitmap, DWORD* size) {
  CodecImage image;
  std::string png;
  if (!CodecImageFromBitmap(bitmap, &image) || !CodecEncodePng(image.rgba.data(), image.width, image.height, 4, &png))
    return nullptr;
  return Block(png, size);
}

CODEC_EXPORT BOOL WINAPI WriteBmpToPNGFile(HBITMAP bitmap, const char* path) {
  CodecImage image;
  std::string png;
  return CodecImageFromBitmap(bitmap, &image) &&
         CodecEncodePng(image.rgba.data(), image.width, image.height, 4, &png) && CodecWriteFile(path, png);
}

// Top-down rows of tightly packed RGB (bitsPerPixel 24) or RGBA (32) as a PNG block.
CODEC_EXPORT HGLOBAL WINAPI WriteImageDataToPNGMem(const BYTE* pixels, DWORD width, DWORD height,
                                                            DWORD bitsPerPixel, DWORD* size) {
  std::string png;
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) ||
      !CodecEncodePng(pixels, static_cast<int>(width), static_cast<int>(height), static_cast<int>(bitsPerPixel / 8),
                      &png))
    return nullptr;
  return Block(png, size);
}

}  // extern "C"
