// The loading window: a shaped, topmost picture with a bar that a worker thread
// moves while the start-up blocks the user-interface thread.
#pragma once

#include "handles_win.h"
#include "wnd_win.h"

class CLoadingWnd : public winfx::Wnd {
 public:
  CLoadingWnd();
  ~CLoadingWnd() override;

  bool Create();
  // Stops the worker, then destroys the window.
  void DestroyWindow();

 private:
  static DWORD WINAPI Animate(void* self);
  bool Stopping();
  void PaintBar(HDC dc);

  winfx::UniqueGdi background_, bar_;
  winfx::UniqueMemDc memDc_;
  int position_ = 0;  // 0..100
  int width_ = 0, height_ = 0;
  winfx::CriticalSection lock_;
  winfx::UniqueHandle thread_;
  static bool stop_;  // process-wide, read and written under lock_
};
