// Where the main frame puts its parts: design values (1024 x 768 canvas) scaled to the
// frame's size with truncating integer arithmetic, and the unscaled game window.
#pragma once

#include "frame_size.h"
#include "theme_layout.h"

constexpr int kDesignWidth = 1024, kDesignHeight = 768;
// The band at the frame's top that the game window leaves free.
constexpr int kCaptionBand = 28;

int ScaleX(int x, int frameWidth);
int ScaleY(int y, int frameHeight);
LayoutRect ScaleRect(const LayoutRect& r, FrameSize size);

struct FrameLayout {
  LayoutRect gameWindow;  // in the frame's client area
  LayoutRect pane;        // in the game window's client area
  LayoutRect buttons[4];
  LayoutRect chatPane;    // in the game window's client area (the chat pane is its child)
  LayoutRect advert;
};
FrameLayout ComputeFrameLayout(const ThemeLayout& layout, FrameSize size);

// The caption text's rectangle: unscaled, 5 pixels lower on frames wider than the design.
LayoutRect CaptionTextRect(const ThemeLayout& layout, int clientWidth);

enum class FrameHit { Default, Caption, SystemMenu };
// Hit test of a client point: above the caption's bottom drags the window, its 20 leftmost
// pixels open the system menu.
FrameHit HitTestFrame(int x, int y, const ThemeLayout& layout);

struct SizeToggle {
  FrameSize target;
  bool toLarge;  // from the design size up to the screen's size (else back down)
};
// The size toggle's target from the frame's current width and the screen height.
SizeToggle NextFrameSize(int frameWidth, int screenHeight);
