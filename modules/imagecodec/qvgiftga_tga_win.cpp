// "QVGIFTGA.dll", TGA half: a decoded picture kept behind a handle with its header values.
#include <windows.h>

#include <memory>
#include <new>

#include "codec_bitmap_win.h"
#include "codec_handles.h"
#include "image_codec.h"

namespace {

struct TgaDoc {
  CodecImage image;
  TgaInfo info;
  std::vector<uint8_t> alpha;  // one byte per pixel when the file carries alpha
};

CodecHandleTable<TgaDoc> g_tgas;

TgaDoc* Open(const uint8_t* data, DWORD size) try {
  std::unique_ptr<TgaDoc> doc(new TgaDoc);
  if (!data || !TgaReadInfo(data, size, &doc->info) || !CodecDecode(CodecKind::Tga, data, size, &doc->image))
    return nullptr;
  if (doc->info.pixelDepth == 32 || (doc->info.pixelDepth == 16 && (data[17] & 0x0F))) {
    doc->alpha.resize(doc->image.rgba.size() / 4);
    for (size_t i = 0; i < doc->alpha.size(); ++i) doc->alpha[i] = doc->image.rgba[i * 4 + 3];
  }
  return g_tgas.Add(doc.release());
} catch (const std::bad_alloc&) {
  return nullptr;
}

}  // namespace

extern "C" {

CODEC_EXPORT HANDLE WINAPI LoadTGAFile(const char* path) {
  std::vector<uint8_t> bytes;
  if (!CodecReadFile(path, &bytes)) return nullptr;
  return Open(bytes.data(), static_cast<DWORD>(bytes.size()));
}

CODEC_EXPORT HANDLE WINAPI LoadTgaFromMem(const BYTE* data, DWORD size) { return Open(data, size); }

// A bitmap of the picture (the caller owns it).
CODEC_EXPORT HBITMAP WINAPI CreateBitmapFromTGA(HANDLE handle) {
  TgaDoc* doc = g_tgas.Find(handle);
  return doc ? CodecBitmapFromImage(doc->image) : nullptr;
}

CODEC_EXPORT void WINAPI CloseTGAHandle(HANDLE handle) { delete g_tgas.Remove(handle); }

CODEC_EXPORT DWORD WINAPI GetTgaWidth(HANDLE handle) {
  TgaDoc* doc = g_tgas.Find(handle);
  return doc ? static_cast<DWORD>(doc->image.width) : 0;
}

CODEC_EXPORT DWORD WINAPI GetTgaHeight(HANDLE handle) {
  TgaDoc* doc = g_tgas.Find(handle);
  return doc ? static_cast<DWORD>(doc->image.height) : 0;
}

// Colour map entries in the file (0 without a colour map).
CODEC_EXPORT DWORD WINAPI GetTgaPalNum(HANDLE handle) {
  TgaDoc* doc = g_tgas.Find(handle);
  return doc ? static_cast<DWORD>(doc->info.paletteEntries) : 0;
}

CODEC_EXPORT DWORD WINAPI GetTgaPixelDepth(HANDLE handle) {
  TgaDoc* doc = g_tgas.Find(handle);
  return doc ? static_cast<DWORD>(doc->info.pixelDepth) : 0;
}

// Top-down RGBA, width x height x 4 bytes, valid until the handle is closed.
CODEC_EXPORT const BYTE* WINAPI GetTgaGetImageData(HANDLE handle) {
  TgaDoc* doc = g_tgas.Find(handle);
  return doc ? doc->image.rgba.data() : nullptr;
}

// The colour map bytes as stored in the file, or null.
CODEC_EXPORT const BYTE* WINAPI GetTgaGetImagePalData(HANDLE handle) {
  TgaDoc* doc = g_tgas.Find(handle);
  return doc && !doc->info.palette.empty() ? doc->info.palette.data() : nullptr;
}

// One alpha byte per pixel (top-down), or null when the file has no alpha.
CODEC_EXPORT const BYTE* WINAPI GetTgaGetImageAlphaData(HANDLE handle) {
  TgaDoc* doc = g_tgas.Find(handle);
  return doc && !doc->alpha.empty() ? doc->alpha.data() : nullptr;
}

}  // extern "C"
