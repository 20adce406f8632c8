// "QVGIFTGA.dll", GIF half: animated pictures handed out one frame at a time.
#include <windows.h>

#include <cstring>
#include <new>

#include "codec_bitmap_win.h"
#include "codec_handles.h"
#include "image_codec.h"

namespace {

struct GifDoc {
  GifStream stream;
  CodecImage current;  // the frame produced last
  int delayMs = 0;
  bool loop = false;   // after the last frame start again at the first
};

CodecHandleTable<GifDoc> g_gifs;

GifDoc* Open(const uint8_t* data, DWORD size, BOOL loop) {
  if (!data) return nullptr;
  GifDoc* doc = new (std::nothrow) GifDoc;
  if (!doc) return nullptr;
  if (!doc->stream.Open(data, size)) {
    delete doc;
    return nullptr;
  }
  doc->loop = loop != FALSE;
  return g_gifs.Add(doc);
}

// Decodes the next frame into doc->current, wrapping when the doc loops.
bool Advance(GifDoc* doc) {
  if (doc->stream.Next(&doc->current, &doc->delayMs)) return true;
  if (!doc->loop || doc->stream.FramesDecoded() == 0) return false;
  doc->stream.Rewind();
  return doc->stream.Next(&doc->current, &doc->delayMs);
}

}  // namespace

extern "C" {

// flag: non-zero to play the frames round and round through GetNextImage.
CODEC_EXPORT HANDLE WINAPI LoadGifFromMem(const BYTE* data, DWORD size, BOOL loop) {
  return Open(data, size, loop);
}

CODEC_EXPORT HANDLE WINAPI LoadGifFile(const char* path) {
  std::vector<uint8_t> bytes;
  if (!CodecReadFile(path, &bytes)) return nullptr;
  return Open(bytes.data(), static_cast<DWORD>(bytes.size()), TRUE);
}

// 1 with the canvas size and the frame count, 0 for an unknown handle.
CODEC_EXPORT DWORD WINAPI GetImageSize(HANDLE handle, DWORD* width, DWORD* height, DWORD* frames) {
  GifDoc* doc = g_gifs.Find(handle);
  if (!doc) return 0;
  if (width) *width = static_cast<DWORD>(doc->stream.Width());
  if (height) *height = static_cast<DWORD>(doc->stream.Height());
  if (frames) *frames = static_cast<DWORD>(doc->stream.FrameCount());
  return 1;
}

// The next frame: its bitmap (the caller owns it), the transparency bitmap (null when the
// frame is opaque; caller owns it), canvas width and height, display time in ms, frame
// number, frame count, the frame's left and top on the canvas (always 0: whole canvases
// are handed out) and whether it is the last frame. Any output address may be null.
CODEC_EXPORT BOOL WINAPI GetNextImage(HANDLE handle, HBITMAP* bitmap, HBITMAP* mask, DWORD* width,
                                               DWORD* height, DWORD* delayMs, DWORD* index, DWORD* frames,
                                               DWORD* left, DWORD* top, DWORD* last) {
  GifDoc* doc = g_gifs.Find(handle);
  if (!doc || !Advance(doc)) return FALSE;
  if (!CodecHandOver(doc->current, bitmap, mask, width, height)) return FALSE;
  const int number = doc->stream.FramesDecoded() - 1;
  if (delayMs) *delayMs = static_cast<DWORD>(doc->delayMs);
  if (index) *index = static_cast<DWORD>(number);
  if (frames) *frames = static_cast<DWORD>(doc->stream.FrameCount());
  if (left) *left = 0;
  if (top) *top = 0;
  if (last) *last = number + 1 >= doc->stream.FrameCount();
  return TRUE;
}

CODEC_EXPORT void WINAPI CloseGifHandle(HANDLE handle) { delete g_gifs.Remove(handle); }

// The next frame's pixels as top-down RGBA into the caller's buffer: returns the bytes
// written, 0 when there is no next frame or the buffer is too small. A null buffer asks
// for the size needed, without moving on.
CODEC_EXPORT DWORD WINAPI GetNextRawFrameData(HANDLE handle, BYTE* buffer, DWORD size) {
  GifDoc* doc = g_gifs.Find(handle);
  if (!doc) return 0;
  const DWORD needed = static_cast<DWORD>(doc->stream.Width()) * static_cast<DWORD>(doc->stream.Height()) * 4;
  if (!buffer) return needed;
  if (size < needed || !Advance(doc)) return 0;
  std::memcpy(buffer, doc->current.rgba.data(), needed);
  return needed;
}

// The global colour table: entries, and the RGB triples copied (bytes copied returned).
CODEC_EXPORT DWORD WINAPI GetGlobalColorIndexTotal(HANDLE handle) {
  GifDoc* doc = g_gifs.Find(handle);
  return doc ? static_cast<DWORD>(doc->stream.GlobalColors().size() / 3) : 0;
}

CODEC_EXPORT DWORD WINAPI GetGlobalColorIndexData(HANDLE handle, BYTE* buffer, DWORD size) {
  GifDoc* doc = g_gifs.Find(handle);
  if (!doc || !buffer) return 0;
  const std::vector<uint8_t>& colors = doc->stream.GlobalColors();
  const DWORD n = colors.size() < size ? static_cast<DWORD>(colors.size()) : size;
  if (n) std::memcpy(buffer, colors.data(), n);
  return n;
}

// Back to the first frame.
CODEC_EXPORT BOOL WINAPI Reset(HANDLE handle) {
  GifDoc* doc = g_gifs.Find(handle);
  if (!doc) return FALSE;
  doc->stream.Rewind();
  doc->current = CodecImage();
  return TRUE;
}

// A bitmap of the frame produced last (the caller owns it); null before the first frame.
CODEC_EXPORT HBITMAP WINAPI CreateCurrentBmp(HANDLE handle) {
  GifDoc* doc = g_gifs.Find(handle);
  if (!doc || doc->current.rgba.empty()) return nullptr;
  return CodecBitmapFromImage(doc->current);
}

}  // extern "C"
