#include "od_values.h"

#include <cctype>
#include <climits>

#include "skin_values.h"

namespace od {

namespace {

// An optional sign and decimal digits at `*p` (blanks before them skipped); the value is
// held within the range of int32. False when there is no digit.
bool ReadInt(const char** p, int64_t* out) {
  const char* s = *p;
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
  int64_t value = 0;
  while (std::isdigit(static_cast<unsigned char>(*s))) {
    if (value <= INT32_MAX) value = value * 10 + (*s - '0');
    ++s;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  *out = value;
  *p = s;
  return true;
}

int Channel(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

}  // namespace

int32_t ParseNumber(const std::string& raw, int32_t fallback) {
  const std::string text = skin::Bounded(raw, kValueChars);
  const char* p = text.c_str();
  if (*p == '#') {
    int64_t rgb[3] = {0, 0, 0};
    ++p;
    if (!ReadInt(&p, &rgb[0])) return fallback;
    for (int i = 1; i < 3 && *p == '#'; ++i) {
      ++p;
      if (!ReadInt(&p, &rgb[i])) break;
    }
    return static_cast<int32_t>(skin::MakeColour(Channel(rgb[0]), Channel(rgb[1]), Channel(rgb[2])));
  }
  int64_t value = 0;
  if (!ReadInt(&p, &value)) return fallback;
  return static_cast<int32_t>(value);
}

Position ParsePosition(const std::string& raw, Position fallback) {
  const std::string text = skin::Bounded(raw, kValueChars);
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p++ != '(') return fallback;
  int64_t x = 0, y = 0;
  if (!ReadInt(&p, &x)) return fallback;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p++ != ',') return fallback;
  if (!ReadInt(&p, &y)) return fallback;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != ')') return fallback;
  return Position{static_cast<int>(x), static_cast<int>(y)};
}

int ParseTitleMove(const std::string& raw) {
  const std::string text = skin::Bounded(raw, kValueChars);
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+') ++p;
  if (*p < '0' || *p > '9') {
    if (*p != '.' || p[1] < '0' || p[1] > '9') return 0;
  }
  int64_t whole = 0;
  while (*p >= '0' && *p <= '9') {
    whole = whole * 10 + (*p++ - '0');
    if (whole > kTitleMoveMax) return kTitleMoveMax;
  }
  int hundredths = 0;
  if (*p == '.') {
    ++p;
    for (int scale = 10; scale >= 1 && *p >= '0' && *p <= '9'; scale /= 10) hundredths += (*p++ - '0') * scale;
  }
  const int64_t speed = whole * 100 + hundredths;
  return static_cast<int>(speed > kTitleMoveMax ? kTitleMoveMax : speed);
}

std::string ParseString(const std::string& text) { return skin::Bounded(text, kStringChars); }

}  // namespace od
