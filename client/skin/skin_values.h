// The value forms of the dialog skin file: colours, pairs and image references,
// and the bounded copy every fixed-width skin buffer goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace skin {

using Colour = uint32_t;  // 0x00BBGGRR, as the system takes it

constexpr Colour MakeColour(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// "r,g,b" in decimal; one character as a decimal number; otherwise six hexadecimal
// digits red-green-blue. Empty text gives `fallback`.
Colour ParseColour(const std::string& text, Colour fallback);

// "a,b" sets both; text without a comma sets only `first`. Empty text changes nothing.
void ParsePair(const std::string& text, int* first, int* second);

struct ImageRef {
  std::string file;
  bool fiveFrames = false;  // "anything,file": a strip of five frames, the fifth the mask
};
ImageRef ParseImageRef(const std::string& text);

// At most capacity - 1 bytes of `text` (the room a NUL-terminated buffer of that size has),
// never ending in the first half of a double-byte character.
std::string Bounded(const std::string& text, size_t capacity);

// Skin buffer widths.
constexpr size_t kValueChars = 64;     // colours and pairs
constexpr size_t kPathChars = 260;     // strings, file names, the skin file and image folder
constexpr size_t kSectionChars = 256;  // "QVDLG_" + skin name
constexpr size_t kCacheNameChars = 64; // region cache names

bool IsLeadByte(unsigned char c);  // first byte of a GBK double-byte character

}  // namespace skin
