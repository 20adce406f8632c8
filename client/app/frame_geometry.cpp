#include "frame_geometry.h"

#include <cstdint>

namespace {
// 64-bit products: layout values come from a file and may be anything.
int Scale(int v, int size, int design) {
  return static_cast<int>(static_cast<int64_t>(v) * size / design);
}
LayoutRect Rect(int left, int top, int width, int height) { return LayoutRect{left, top, left + width, top + height}; }
}  // namespace

int ScaleX(int x, int frameWidth) { return Scale(x, frameWidth, kDesignWidth); }
int ScaleY(int y, int frameHeight) { return Scale(y, frameHeight, kDesignHeight); }

LayoutRect ScaleRect(const LayoutRect& r, FrameSize size) {
  return LayoutRect{ScaleX(r.left, size.width), ScaleY(r.top, size.height), ScaleX(r.right, size.width),
                    ScaleY(r.bottom, size.height)};
}

FrameLayout ComputeFrameLayout(const ThemeLayout& layout, FrameSize size) {
  FrameLayout f;
  const int paneHeight = size.height - kCaptionBand;
  f.gameWindow = Rect(layout.rcBrowser.left, layout.rcBrowser.top, size.width, paneHeight);
  f.pane = Rect(0, 0, size.width, paneHeight);
  for (int i = 0; i < 4; ++i) f.buttons[i] = ScaleRect(layout.rcMainButton[i], size);
  f.chatPane = ScaleRect(layout.rcChatDlg, size);
  f.advert = ScaleRect(layout.rcNewAd, size);
  return f;
}

LayoutRect CaptionTextRect(const ThemeLayout& layout, int clientWidth) {
  LayoutRect r = layout.rcCaption;
  if (clientWidth > kDesignWidth) {
    r.top += 5;
    r.bottom += 5;
  }
  return r;
}

FrameHit HitTestFrame(int x, int y, const ThemeLayout& layout) {
  if (y >= layout.rcCaption.bottom) return FrameHit::Default;
  return x < 20 ? FrameHit::SystemMenu : FrameHit::Caption;
}

SizeToggle NextFrameSize(int frameWidth, int screenHeight) {
  if (frameWidth <= kDesignWidth) return SizeToggle{ChooseFrameSize(screenHeight), true};
  return SizeToggle{FrameSize{kDesignWidth, kDesignHeight}, false};
}
