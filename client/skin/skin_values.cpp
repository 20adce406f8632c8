#include "skin_values.h"

#include <cstdlib>

namespace skin {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

std::string Bounded(const std::string& text, size_t capacity) {
  if (capacity == 0) return std::string();
  if (text.size() < capacity) return text;
  size_t end = 0;
  const size_t limit = capacity - 1;
  while (end < limit) {
    const size_t step = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + step > limit) break;
    end += step;
  }
  return text.substr(0, end);
}

Colour ParseColour(const std::string& raw, Colour fallback) {
  const std::string text = Bounded(raw, kValueChars);
  if (text.empty()) return fallback;
  const size_t comma = text.find(',');
  if (comma == std::string::npos) {
    if (text.size() == 1) return static_cast<Colour>(std::strtoul(text.c_str(), nullptr, 10)) & 0xFFFFFF;
    const unsigned long rgb = std::strtoul(text.c_str(), nullptr, 16) & 0xFFFFFF;
    return MakeColour(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
  }
  const char* p = text.c_str();
  char* end = nullptr;
  const long r = std::strtol(p, &end, 10);
  long g = 0, b = 0;
  if (*end == ',') {
    g = std::strtol(end + 1, &end, 10);
    if (*end == ',') b = std::strtol(end + 1, &end, 10);
  }
  return MakeColour(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}

void ParsePair(const std::string& raw, int* first, int* second) {
  const std::string text = Bounded(raw, kValueChars);
  if (text.empty()) return;
  char* end = nullptr;
  *first = static_cast<int>(std::strtol(text.c_str(), &end, 10));
  const size_t comma = text.find(',');
  if (comma != std::string::npos) *second = static_cast<int>(std::strtol(text.c_str() + comma + 1, nullptr, 10));
}

ImageRef ParseImageRef(const std::string& raw) {
  const std::string text = Bounded(raw, kPathChars);
  ImageRef ref;
  const size_t comma = text.find(',');
  if (comma == std::string::npos) {
    ref.file = text;
    return ref;
  }
  size_t start = comma + 1;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  ref.file = text.substr(start);
  ref.fiveFrames = true;
  return ref;
}

}  // namespace skin
