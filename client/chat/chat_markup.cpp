#include "chat_markup.h"

#include <cstdio>

namespace chat {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "#RR#GG#BB" → 0x00BBGGRR.
bool ParseColour(const std::string& v, uint32_t* colour) {
  if (v.size() != 9) return false;
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    if (v[i * 3] != '#') return false;
    const int hi = HexDigit(v[i * 3 + 1]), lo = HexDigit(v[i * 3 + 2]);
    if (hi < 0 || lo < 0) return false;
    out |= static_cast<uint32_t>(hi * 16 + lo) << (8 * i);
  }
  *colour = out;
  return true;
}

bool ParseSize(const std::string& v, int* size) {
  if (v.empty() || v.size() > 3) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  *size = n < kMinSize ? kMinSize : n > kMaxSize ? kMaxSize : n;
  return true;
}

// The inside of a tag ("s=10,c=#00#00#FF,b"), applied to `style` only when all of it reads.
bool ParseTag(const std::string& inside, const Style& base, Style* style) {
  if (inside.empty()) return false;
  Style s = base;
  size_t start = 0;
  while (start <= inside.size()) {
    size_t end = inside.find(',', start);
    if (end == std::string::npos) end = inside.size();
    const std::string item = inside.substr(start, end - start);
    if (item == "b") {
      s.bold = true;
    } else if (item.size() > 2 && item[0] == 's' && item[1] == '=') {
      if (!ParseSize(item.substr(2), &s.size)) return false;
    } else if (item.size() > 2 && item[0] == 'c' && item[1] == '=') {
      if (!ParseColour(item.substr(2), &s.colour)) return false;
    } else {
      return false;
    }
    start = end + 1;
  }
  *style = s;
  return true;
}

void AddText(Line* line, const Style& style, const std::string& text) {
  if (text.empty()) return;
  if (!line->empty() && line->back().style == style) {
    line->back().text += text;
    return;
  }
  line->push_back({style, text});
}

}  // namespace

std::vector<Line> ParseMarkup(const std::string& text) {
  std::vector<Line> lines(1);
  Style style;
  std::string pending;
  auto flush = [&] {
    AddText(&lines.back(), style, pending);
    pending.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      flush();
      lines.emplace_back();
      style = Style();
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c == '<') {
      const size_t close = text.find('>', i + 1);
      Style next;
      if (close != std::string::npos && close - i - 1 <= kMaxTagLength &&
          ParseTag(text.substr(i + 1, close - i - 1), style, &next)) {
        flush();
        style = next;
        i = close + 1;
        continue;
      }
    }
    pending += c;
    ++i;
  }
  flush();
  return lines;
}

std::string FormatChatLine(const std::string& text, uint32_t colour, int size) {
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "\r\n<s=%d,c=#%02X#%02X#%02X,b>", size, colour & 0xFF, (colour >> 8) & 0xFF,
                (colour >> 16) & 0xFF);
  return prefix + text;
}

}  // namespace chat
