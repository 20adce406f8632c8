// The prompt dialog's text layout, free of any window: blank lines folded, lines wrapped at
// a width counted in letters, never inside a double-byte (GBK) character, and the block
// placed in the dialog's text area.
#pragma once

#include <string>
#include <vector>

// Every "\n\n" becomes "\n" (one pass, left to right: three newlines leave two).
std::string FoldBlankLines(const std::string& text);

// Lines of `text` wrapped so that none is wider than `areaWidth` when every byte is
// `letterWidth` wide (a double-byte character two letters): at the last blank of a line
// when a word would be cut, else at the width, but never between the two bytes of a
// character. A line break in the text ends a line (CR LF and a lone CR too).
std::vector<std::string> WrapPromptText(const std::string& text, int areaWidth, int letterWidth);

struct PromptTextPlace {
  int top = 0;         // first line's top
  int lineStep = 0;    // from one line's top to the next
  int visibleLines = 0;
};
// The block of `lines` lines of `lineHeight` with `gap` pixels between them, in the area from
// `areaTop` of `areaHeight` pixels: centred in its first `freeHeight` pixels (the part above
// the button) when it fits there, else from the area's top with the lines that fit the area
// (at least one).
PromptTextPlace PlacePromptText(int lines, int lineHeight, int gap, int areaTop, int areaHeight, int freeHeight);
