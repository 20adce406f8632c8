#include "web_tip_layout.h"

#include <algorithm>

namespace webtip {

std::string TitleFor(const std::string& current, const std::string& text) {
  if (text.empty()) return current;
  return std::string(kBaseTitle) + " - " + text;
}

namespace {
int ClampOne(int value, int fallback, int minimum, int limit) {
  if (value <= 0) value = fallback;
  value = std::max(value, minimum);
  // A work area smaller than the minimum still bounds the window.
  if (limit > 0) value = std::min(value, limit);
  return value;
}

Box Make(int left, int top, int right, int bottom) {
  return Box{left, top, std::max(left, right), std::max(top, bottom)};
}
}  // namespace

Size ClampSize(int width, int height, Size workArea) {
  return Size{ClampOne(width, kDefaultSize.width, kMinimumSize.width, workArea.width),
              ClampOne(height, kDefaultSize.height, kMinimumSize.height, workArea.height)};
}

FrameLayout LayOutFrame(const Pieces& p, Size window) {
  const int w = window.width, h = window.height;
  const int top = p.titleMiddle.height;
  const int left = p.titleLeft.width, right = p.right.width, bottom = p.bottom.height;
  FrameLayout f;
  f.titleLeft = Make(0, 0, p.titleLeft.width, top);
  f.titleRight = Make(w - p.titleRight.width, 0, w, top);
  f.titleMiddle = Make(f.titleLeft.right, 0, f.titleRight.left, top);
  f.left = Make(0, top, p.left.width, h - p.bottomLeft.height);
  f.right = Make(w - p.right.width, top, w, h - p.bottomRight.height);
  f.bottomLeft = Make(0, h - p.bottomLeft.height, p.bottomLeft.width, h);
  f.bottomRight = Make(w - p.bottomRight.width, h - p.bottomRight.height, w, h);
  f.bottom = Make(p.bottomLeft.width, h - p.bottom.height, w - p.bottomRight.width, h);
  // The close button sits at the title bar's right end, centred in its height.
  const int closeTop = (top - p.close.height) / 2;
  const int closeRight = w - std::max(p.titleRight.width, 4);
  f.close = Make(closeRight - p.close.width, closeTop, closeRight, closeTop + p.close.height);
  f.browser = Make(left, top, w - right, h - bottom);
  return f;
}

int TitleLeft(int windowWidth, int textWidth) { return (windowWidth - textWidth) / 2; }

}  // namespace webtip
