// The DevTools input events for what a window receives: mouse, keys, typed and composed text.
#pragma once

#include <string>

#include "devtools_router.h"

// Mouse buttons held, as DevTools counts them.
enum MouseButtons { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// type: "mouseMoved", "mousePressed", "mouseReleased"; button: "none", "left", "right", "middle".
Json MouseEventParams(const char* type, int x, int y, const char* button, int buttons, int clicks,
                      int modifiers);
Json WheelEventParams(int x, int y, int wheel_delta, int modifiers);
// type: "rawKeyDown" or "keyUp"; vk is the Windows virtual-key code.
Json KeyEventParams(const char* type, int vk, bool shift, bool repeat, int modifiers);

// Joins the UTF-16 units of WM_CHAR into whole characters.
class CharComposer {
 public:
  // The text to send for one unit: empty while half a surrogate pair is pending, and for
  // control characters other than Enter (their key-down does the work).
  std::u16string Add(char16_t unit);

 private:
  char16_t high_ = 0;
};

// A "char" key event for text (UTF-8) from CharComposer.
Json CharEventParams(const std::string& text, int modifiers);
