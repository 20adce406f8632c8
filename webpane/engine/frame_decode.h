// Screencast frames: base64 JPEG from DevTools to a top-down BGRA bitmap for painting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FrameBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;  // width * height * 4, top row first
};

// False on malformed base64 (characters outside the alphabet, bad padding).
bool Base64Decode(const std::string& text, std::string* out);
std::string Base64Encode(const std::string& bytes);

// False (with *error) when the data is not a JPEG stb_image can decode. Reuses out's storage:
// a frame of the same size as the last one allocates nothing.
bool DecodeJpegFrame(const std::string& jpeg, FrameBitmap* out, std::string* error);
