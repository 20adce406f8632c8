// WM_PAINT drawn into a memory bitmap of the client area and copied to the window in one step,
// so nothing flickers while the parts go up one over another.
#pragma once

#include <windows.h>

namespace winfx {

class BufferedPaint {
 public:
  explicit BufferedPaint(HWND hwnd);  // BeginPaint
  ~BufferedPaint();                   // the copy, then EndPaint
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;

  HDC Dc() const { return mem_; }
  const RECT& Rect() const { return rc_; }  // the client area

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_;
  HDC target_ = nullptr, mem_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  RECT rc_ = {};
};

}  // namespace winfx
