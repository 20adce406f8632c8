// The skinned message box's choices from the message-box style bits (buttons, default
// button, icon) and its text layout and geometry, free of any window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skin {

struct BoxButton {
  const char* imageKey;  // CCoolButton image key
  unsigned labelId;      // string resource of the label
  int result;            // what DoModal returns (IDOK 1 ... IDNO 7)
};

// Bits 0-3; styles the box does not know show a single OK.
std::vector<BoxButton> ButtonsForType(uint32_t type);
// Bits 8-11: index of the default button among `count`.
int DefaultButtonIndex(uint32_t type, int count);

struct BoxIcon {
  const char* key;          // icon file key in the dialog's section
  int systemIcon;           // IDI_HAND 32513, IDI_QUESTION 32514, IDI_EXCLAMATION 32515, IDI_ASTERISK 32516
  const char* defaultFile;  // the default skin's picture; the system icon when it is missing too
};
BoxIcon IconForType(uint32_t type);

// Lines split at CR LF, LF CR, a lone CR or LF, and backslash followed by "n" (never inside
// a double-byte character); an empty line is one blank.
std::vector<std::string> SplitBoxLines(const std::string& text);

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

struct BoxMetrics {
  int left = 4, top = 20;           // origin of the skinned client area (border, caption)
  int border = 4;                   // right and bottom border
  bool icon = true;
  int iconSize = 32;
  std::vector<int> lineWidths;      // each line measured in the dialog font
  int textHeight = 12;              // height of one line of text
  int buttonWidth = 75, buttonHeight = 23;
  int buttonCount = 1;
  int labelWidth = 0, labelHeight = 0;  // the countdown label's text
  bool extraLine = false;
};

struct BoxGeometry {
  Rect icon;
  Rect text;                  // the text block; lines start at text.top + i * lineHeight
  int lineHeight = 14;
  std::vector<Rect> buttons;
  Rect label;                 // countdown label, centred right of the last button
  Rect extra;                 // the extra line (extra-line mode)
  int windowWidth = 0, windowHeight = 0;
};

BoxGeometry LayoutBox(const BoxMetrics& m);

}  // namespace skin
