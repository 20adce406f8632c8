// The notice window's portable rules: its title, its size from the server's two layout
// values, and where its frame pieces, close button and browser go.
#pragma once

#include <string>

namespace webtip {

// "温馨提示" in the client's code page (GBK), the title before any notice names one.
constexpr char kBaseTitle[] = "\xCE\xC2\xDC\xB0\xCC\xE1\xCA\xBE";

// A non-empty text makes the title "温馨提示 - text"; an empty one keeps `current`.
std::string TitleFor(const std::string& current, const std::string& text);

struct Size {
  int width = 0, height = 0;
};
// Used for a layout value of 0 or less; nothing smaller than the minimum is made (the frame
// and a readable page need it), nothing larger than the screen's work area.
constexpr Size kDefaultSize{420, 320}, kMinimumSize{200, 120};
Size ClampSize(int width, int height, Size workArea);

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Sizes of the ten frame pictures, in resource order.
struct Pieces {
  Size titleLeft, titleMiddle, titleRight, left, right, bottom, bottomLeft, bottomRight, close, closeHot;
};

// Where each piece goes in a window of the given size. The browser fills what the margins
// leave: left the width of the left title piece, top the title bar's height, right and bottom
// those of the right and bottom border pieces. Boxes that would be inverted are empty.
struct FrameLayout {
  Box titleLeft, titleMiddle, titleRight, left, right, bottom, bottomLeft, bottomRight, close, browser;
};
FrameLayout LayOutFrame(const Pieces& pieces, Size window);

// The title's left edge: centred over the window's width (may be negative for a long title).
int TitleLeft(int windowWidth, int textWidth);
constexpr int kTitleTop = 8;

}  // namespace webtip
