#include "gif_image_win.h"

#include "codec_modules_win.h"

int CQVGifImage::LoadFromMem(const void* data, DWORD size, BOOL flag) {
  Close();
  handle_ = CodecLoadGifFromMem(data, size, flag);
  return handle_ ? kLoaded : kFailed;
}

int CQVGifImage::LoadFromFile(const char* path) {
  Close();
  handle_ = CodecLoadGifFile(path);
  return handle_ ? kLoaded : kFailed;
}

DWORD CQVGifImage::GetImageSize(DWORD* width, DWORD* height, DWORD* frames) {
  if (!handle_) return 0;
  return CodecGetImageSize(handle_, width, height, frames);
}

BOOL CQVGifImage::GetNextImage(DWORD out[10]) {
  if (!handle_) return FALSE;
  return CodecGetNextImage(handle_, out);
}

void CQVGifImage::Close() {
  if (handle_) CodecCloseGifHandle(handle_);
  handle_ = nullptr;
}
