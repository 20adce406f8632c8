#include "points_notice.h"

#include <cstring>

namespace {

int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

std::string Field(const uint8_t* p, size_t width) {
  const void* end = std::memchr(p, '\0', width);
  return std::string(reinterpret_cast<const char*>(p),
                     end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - p) : width);
}

}  // namespace

bool DecodePointsNotice(const uint8_t* body, size_t size, PointsNotice* out) {
  if (!body || size < kPointsBodySize) return false;
  out->value = ReadInt32(body);
  out->failure = ReadInt32(body + 8) != 0;
  out->text = Field(body + 12, 128);
  out->name = Field(body + 140, 20);
  out->points = ReadInt32(body + 160);
  return true;
}
