// The value forms of the owner-drawn control skin: numbers and colours ("#r#g#b" or
// decimal), positions "(x,y)" and short strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace od {

constexpr size_t kValueChars = 256;   // every key is read into this many bytes
constexpr size_t kStringChars = 128;  // strings keep at most 127 characters

struct Position {
  int x = 0, y = 0;
  bool operator==(const Position& o) const { return x == o.x && y == o.y; }
};

// "#r#g#b" gives the colour 0x00BBGGRR (each part kept within 0..255, a missing part 0);
// other text is a decimal integer (optional sign, digits, anything after them ignored).
// Empty text, or text that is neither, keeps `fallback`.
int32_t ParseNumber(const std::string& text, int32_t fallback);

// "(x,y)", blanks allowed around the numbers; anything else keeps `fallback`.
Position ParsePosition(const std::string& text, Position fallback);

// "TitleMove": how fast the title text travels across the title band, in pixels per step
// written as a decimal ("1.5"), returned in hundredths of a pixel (150). "0.0", negative or
// unreadable text: 0, the title stands still; more than 20 pixels a step is held at 20.
int ParseTitleMove(const std::string& text);
constexpr int kTitleMoveMax = 2000;

// The text cut to 127 bytes, never in the middle of a double-byte character.
std::string ParseString(const std::string& text);

}  // namespace od
