// Message 0xB009: a player's points, or a failure notice for this player. The body:
//   0 int32 value kept by the application, 4 int32 unused, 8 int32 failure flag,
//   12 char[128] notice text, 140 char[20] player name, 160 int32 points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t kMsgPoints = 0xB009;
constexpr size_t kPointsBodySize = 164;

struct PointsNotice {
  int32_t value = 0;
  bool failure = false;
  std::string text;  // ends at its first NUL within 128 bytes
  std::string name;  // within 20 bytes
  int32_t points = 0;
};

// False for a body shorter than the fixed layout (nothing of it is used then).
bool DecodePointsNotice(const uint8_t* body, size_t size, PointsNotice* out);
