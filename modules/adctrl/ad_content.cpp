#include "ad_content.h"

#include <cctype>
#include <cstring>

namespace {

bool StartsWithNoCase(const std::string& s, size_t at, const char* word) {
  size_t n = std::strlen(word);
  if (s.size() - at < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  return true;
}

void AppendSpace(std::string* out) {
  if (!out->empty() && out->back() != ' ') out->push_back(' ');
}

}  // namespace

std::string AdPageText(const std::string& html) {
  static const struct {
    const char* name;
    char ch;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&nbsp;", ' '}, {"&#39;", '\''}};
  std::string out;
  size_t i = 0;
  while (i < html.size()) {
    char c = html[i];
    if (c == '<') {
      bool skipBody = StartsWithNoCase(html, i, "<script") || StartsWithNoCase(html, i, "<style");
      const char* closer = StartsWithNoCase(html, i, "<script") ? "</script" : "</style";
      size_t end = html.find('>', i);
      if (end == std::string::npos) break;
      i = end + 1;
      if (skipBody) {
        size_t close = i;
        while (close < html.size() && !StartsWithNoCase(html, close, closer)) ++close;
        end = html.find('>', close);
        i = end == std::string::npos ? html.size() : end + 1;
      }
      AppendSpace(&out);
      continue;
    }
    if (c == '&') {
      bool matched = false;
      for (const auto& e : kEntities) {
        if (StartsWithNoCase(html, i, e.name)) {
          if (e.ch == ' ') AppendSpace(&out);
          else out.push_back(e.ch);
          i += std::strlen(e.name);
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      AppendSpace(&out);
    } else {
      out.push_back(c);
    }
    ++i;
  }
  size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}
