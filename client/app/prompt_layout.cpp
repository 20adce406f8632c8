#include "prompt_layout.h"

#include <algorithm>

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWordByte(char c) { return !IsBlank(c) && static_cast<unsigned char>(c) < 0x80; }

size_t CharWidth(const std::string& p, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(p[i])) && i + 1 < p.size() ? 2 : 1;
}

// Splits one paragraph (no line breaks) into lines of at most `maxBytes` bytes (a character
// wider than that still gets a line of its own).
void WrapParagraph(const std::string& p, size_t maxBytes, std::vector<std::string>* out) {
  size_t start = 0;
  while (start < p.size()) {
    size_t end = start + CharWidth(p, start);
    while (end < p.size() && end + CharWidth(p, end) - start <= maxBytes) end += CharWidth(p, end);
    size_t lineEnd = end;
    if (end < p.size() && IsWordByte(p[end]) && IsWordByte(p[end - 1])) {
      // A word would be cut: break after the line's last blank, if it has one.
      size_t blank = end;
      while (blank > start && !IsBlank(p[blank - 1])) --blank;
      if (blank > start) lineEnd = end = blank;
    }
    while (lineEnd > start + 1 && IsBlank(p[lineEnd - 1])) --lineEnd;
    out->push_back(p.substr(start, lineEnd - start));
    start = end;
    while (start < p.size() && IsBlank(p[start])) ++start;  // a wrapped line starts with its first word
  }
}

}  // namespace

std::string FoldBlankLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "\n\n") == 0) {
      out.push_back('\n');
      i += 2;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

std::vector<std::string> WrapPromptText(const std::string& text, int areaWidth, int letterWidth) {
  const size_t maxBytes = static_cast<size_t>(std::max(1, areaWidth / std::max(1, letterWidth)));
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t brk = start;
    while (brk < text.size() && text[brk] != '\n' && text[brk] != '\r') ++brk;
    const std::string paragraph = text.substr(start, brk - start);
    if (paragraph.empty())
      lines.emplace_back();
    else
      WrapParagraph(paragraph, maxBytes, &lines);
    if (brk >= text.size()) break;
    start = brk + (text.compare(brk, 2, "\r\n") == 0 ? 2 : 1);
    if (start >= text.size()) break;  // a closing line break adds no empty line
  }
  return lines;
}

PromptTextPlace PlacePromptText(int lines, int lineHeight, int gap, int areaTop, int areaHeight, int freeHeight) {
  PromptTextPlace place;
  place.lineStep = lineHeight + gap;
  const int fit = place.lineStep > 0 ? std::max(1, (areaHeight + gap) / place.lineStep) : 1;
  place.visibleLines = std::max(0, std::min(lines, fit));
  const int height = place.visibleLines > 0 ? place.visibleLines * place.lineStep - gap : 0;
  const bool whole = place.visibleLines == lines;
  place.top = areaTop + (whole && height <= freeHeight ? (freeHeight - height) / 2 : 0);
  return place;
}
