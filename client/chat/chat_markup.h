// Chat lines as the pane receives them: text with "\r\n" line breaks and style tags
// "<s=SIZE,c=#RR#GG#BB,b>" (any of the three items, in any order). A tag sets the style of
// the text after it up to the next tag or line break; a line starts in the default style.
// Whatever does not read as a tag stays text. The text comes from the server and other
// players, so nothing in it is trusted: sizes are clamped, tags are short.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chat {

struct Style {
  int size = 9;            // points
  uint32_t colour = 0;     // 0x00BBGGRR
  bool bold = false;
  bool operator==(const Style& o) const { return size == o.size && colour == o.colour && bold == o.bold; }
};

struct Run {
  Style style;
  std::string text;
};

using Line = std::vector<Run>;  // an empty line has no runs

constexpr int kMinSize = 6, kMaxSize = 36;
constexpr size_t kMaxTagLength = 40;

// Every line of `text`, in order ("a\r\nb" is two lines, a leading "\r\n" opens an empty
// first line). Adjacent runs of one style are merged.
std::vector<Line> ParseMarkup(const std::string& text);

// The line the shell appends: "\r\n<s=SIZE,c=#RR#GG#BB,b>" then the text; colour 0x00BBGGRR.
std::string FormatChatLine(const std::string& text, uint32_t colour, int size);

}  // namespace chat
