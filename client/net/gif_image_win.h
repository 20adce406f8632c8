// One GIF picture held through "QVGIFTGA.dll": a handle of the module, 0 when none.
#pragma once

#include <windows.h>

class CQVGifImage {
 public:
  static constexpr int kLoaded = 0;
  static constexpr int kFailed = 3;  // module missing or the picture refused

  CQVGifImage() = default;
  ~CQVGifImage() { Close(); }
  CQVGifImage(const CQVGifImage&) = delete;
  CQVGifImage& operator=(const CQVGifImage&) = delete;

  // Both replace a picture already held. flag is passed to the module (1: frames loop).
  int LoadFromMem(const void* data, DWORD size, BOOL flag = TRUE);
  int LoadFromFile(const char* path);
  // 0 without module or handle, else the module's result.
  DWORD GetImageSize(DWORD* width, DWORD* height, DWORD* frames);
  // The ten output words of the module's "GetNextImage": [0] frame bitmap, [1] second
  // (transparency) bitmap, [2] width, [3] height, then delay, index, count, left, top, last.
  BOOL GetNextImage(DWORD out[10]);
  void Close();
  HANDLE Handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};
