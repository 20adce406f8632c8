// Texts inside received message bodies: every text ends at its terminator, at its field's
// width and at the end of the body, whichever comes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The text at body[offset], at most `width` bytes (0: no width), never past `size`.
// An offset at or past the end gives "".
std::string BoundedText(const uint8_t* body, size_t size, size_t offset, size_t width = 0);

// Where the text at body[offset] ends (its terminator's position, or `size` when unterminated).
size_t TextEnd(const uint8_t* body, size_t size, size_t offset);

// Player names compared without regard to case: only ASCII letters fold, and never the
// second byte of a GBK double-byte character (whose range overlaps the letters).
bool SameName(const std::string& a, const std::string& b);

// Copies `text` into a zero-padded field of `width` bytes (cut so a terminator always fits).
void PutField(uint8_t* field, size_t width, const std::string& text);
