#include "buffered_paint_win.h"

#include <algorithm>

namespace winfx {

BufferedPaint::BufferedPaint(HWND hwnd) : hwnd_(hwnd) {
  target_ = BeginPaint(hwnd, &ps_);
  GetClientRect(hwnd, &rc_);
  mem_ = CreateCompatibleDC(target_);
  bitmap_ = CreateCompatibleBitmap(target_, std::max<int>(1, rc_.right), std::max<int>(1, rc_.bottom));
  old_ = SelectObject(mem_, bitmap_);
}

BufferedPaint::~BufferedPaint() {
  BitBlt(target_, 0, 0, rc_.right, rc_.bottom, mem_, 0, 0, SRCCOPY);
  SelectObject(mem_, old_);
  DeleteObject(bitmap_);
  DeleteDC(mem_);
  EndPaint(hwnd_, &ps_);
}

}  // namespace winfx
