#include "wire_text.h"

#include <cstring>

size_t TextEnd(const uint8_t* body, size_t size, size_t offset) {
  if (offset >= size) return size;
  const void* nul = std::memchr(body + offset, 0, size - offset);
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - body) : size;
}

std::string BoundedText(const uint8_t* body, size_t size, size_t offset, size_t width) {
  if (!body || offset >= size) return std::string();
  size_t limit = size - offset;
  if (width && width < limit) limit = width;
  const void* nul = std::memchr(body + offset, 0, limit);
  const size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - (body + offset)) : limit;
  return std::string(reinterpret_cast<const char*>(body + offset), n);
}

namespace {
unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
}  // namespace

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  bool trail = false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (trail) {
      if (x != y) return false;
      trail = false;
      continue;
    }
    if (Fold(x) != Fold(y)) return false;
    trail = x >= 0x81 && x <= 0xFE;  // a GBK lead byte: the next byte is taken as it is
  }
  return true;
}

void PutField(uint8_t* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  if (width == 0) return;
  const size_t n = text.size() < width - 1 ? text.size() : width - 1;
  std::memcpy(field, text.data(), n);
}
