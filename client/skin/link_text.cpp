#include "link_text.h"

#include <cctype>

#include "skin_values.h"

namespace skin {

namespace {

bool StartsWithNoCase(const std::string& s, size_t at, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (at + i >= s.size()) return false;
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

bool StartsLink(const std::string& s, size_t at) {
  return StartsWithNoCase(s, at, "www.") || StartsWithNoCase(s, at, "http://") || StartsWithNoCase(s, at, "https://");
}

bool StartsAnchor(const std::string& s, size_t at) {
  return StartsWithNoCase(s, at, "<A href=\"") && StartsLink(s, at + 9);
}

// Length of a line break at `at` (CR LF, LF CR, CR, LF, backslash n), 0 when none.
size_t BreakAt(const std::string& s, size_t at) {
  const char c = s[at];
  if (c == '\r' || c == '\n') {
    const char pair = c == '\r' ? '\n' : '\r';
    return at + 1 < s.size() && s[at + 1] == pair ? 2 : 1;
  }
  if (c == '\\' && at + 1 < s.size() && s[at + 1] == 'n') return 2;
  return 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t FindNoCase(const std::string& s, size_t from, const char* needle) {
  for (size_t i = from; i < s.size(); ++i)
    if (StartsWithNoCase(s, i, needle)) return i;
  return std::string::npos;
}

}  // namespace

std::vector<TextPiece> SplitLinkText(const std::string& raw) {
  const std::string s = Bounded(raw, kLinkTextChars);
  std::vector<TextPiece> pieces;
  size_t i = 0;
  while (i < s.size()) {
    TextPiece piece;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (size_t n = BreakAt(s, i)) {
      piece.kind = TextPiece::kBreak;
      i += n;
    } else if (StartsAnchor(s, i)) {
      size_t end = i + 9;
      while (end < s.size() && !IsBlank(s[end]) && s[end] != '"' && s[end] != ')' && s[end] != ',') ++end;
      piece.kind = TextPiece::kLink;
      piece.address = Bounded(s.substr(i + 9, end - i - 9), kLinkAddressChars);
      const size_t shown = std::min(end + 2, s.size());
      const size_t close = FindNoCase(s, shown, "</a>");
      piece.text = s.substr(shown, (close == std::string::npos ? s.size() : close) - shown);
      if (piece.text.empty()) piece.text = piece.address;
      i = close == std::string::npos ? s.size() : close + 4;
    } else if (StartsLink(s, i)) {
      size_t end = i;
      while (end < s.size()) {
        const unsigned char e = static_cast<unsigned char>(s[end]);
        if (e <= ' ' || e >= 0x80 || e == ')' || e == ',' || BreakAt(s, end)) break;
        ++end;
      }
      piece.kind = TextPiece::kLink;
      piece.text = s.substr(i, end - i);
      piece.address = Bounded(piece.text, kLinkAddressChars);
      i = end;
    } else if (IsLeadByte(c) && i + 1 < s.size()) {
      piece.text = s.substr(i, 2);  // a double-byte character wraps on its own, never split
      i += 2;
    } else {
      size_t end = i;
      while (end < s.size() && !IsBlank(s[end]) && !BreakAt(s, end) &&
             !IsLeadByte(static_cast<unsigned char>(s[end])))
        ++end;
      if (end == i && !IsBlank(s[end])) ++end;  // a stray byte of its own
      while (end < s.size() && IsBlank(s[end])) ++end;
      piece.text = s.substr(i, end - i);
      i = end;
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

LinkLayout LayoutLinkText(const std::vector<TextPiece>& pieces, const MeasureText& measure, int textHeight, int width,
                          int height) {
  LinkLayout layout;
  layout.lineHeight = textHeight + 2;
  int x = 0, y = 0;
  auto newLine = [&] {
    x = 0;
    y += layout.lineHeight;
  };
  for (const TextPiece& p : pieces) {
    if (p.kind == TextPiece::kBreak) {
      newLine();
      continue;
    }
    std::string rest = p.text;
    while (!rest.empty()) {
      int w = measure(rest);
      if (x > 0 && x + w > width) newLine();
      if (y + textHeight > height) return layout;  // the next line would pass the bottom
      std::string part = rest;
      if (p.kind == TextPiece::kText && w > width) {
        // A word wider than the whole line: as many characters as fit, at least one.
        size_t cut = 0;
        while (cut < rest.size()) {
          const size_t step = IsLeadByte(static_cast<unsigned char>(rest[cut])) && cut + 1 < rest.size() ? 2 : 1;
          if (cut > 0 && measure(rest.substr(0, cut + step)) > width) break;
          cut += step;
        }
        part = rest.substr(0, cut);
        w = measure(part);
      }
      layout.pieces.push_back({part, x, y, w, p.kind == TextPiece::kLink, p.address});
      x += w;
      rest.erase(0, part.size());
      if (!rest.empty()) newLine();
    }
  }
  return layout;
}

std::string OpenableAddress(const std::string& address) {
  if (address.empty() || address.size() >= kLinkAddressChars) return std::string();
  for (unsigned char c : address)
    if (c <= ' ' || c >= 0x7F || c == '"') return std::string();
  if (StartsWithNoCase(address, 0, "http://") || StartsWithNoCase(address, 0, "https://")) {
    const size_t scheme = address[4] == ':' ? 7 : 8;
    return address.size() > scheme ? address : std::string();
  }
  if (StartsWithNoCase(address, 0, "www.")) return "http://" + address;
  return std::string();
}

}  // namespace skin
