// The link text control's text: pieces (words, double-byte characters, anchors and bare
// links, line breaks), their wrapped layout, and which addresses may go to the system.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "msgbox_layout.h"  // Rect

namespace skin {

constexpr size_t kLinkTextChars = 1024;     // the window text read
constexpr size_t kLinkAddressChars = 257;   // 256 characters and the NUL

struct TextPiece {
  enum Kind { kText, kLink, kBreak } kind = kText;
  std::string text;     // what is drawn
  std::string address;  // links: the address, at most 256 characters
};

std::vector<TextPiece> SplitLinkText(const std::string& text);

struct PlacedPiece {
  std::string text;
  int x = 0, y = 0, width = 0;
  bool link = false;
  std::string address;
};

struct LinkLayout {
  std::vector<PlacedPiece> pieces;  // in drawing order
  int lineHeight = 0;
};

// Measure gives the width of a run of bytes in the control's font.
using MeasureText = std::function<int(const std::string&)>;
LinkLayout LayoutLinkText(const std::vector<TextPiece>& pieces, const MeasureText& measure, int textHeight, int width,
                          int height);

// The address handed to the system for a link, or "" when it must not be opened: only
// http and https addresses go out; "www." gets "http://" in front.
std::string OpenableAddress(const std::string& address);

}  // namespace skin
