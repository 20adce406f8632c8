#include "cef_string.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; malformed input yields U+FFFD for one byte.
char32_t NextUtf8(const std::string& s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra;
  char32_t cp;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

void PutUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

void PutUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one code point of UTF-16 at s[i]; a lone surrogate yields U+FFFD.
template <class Str>
char32_t NextUtf16(const Str& s, size_t& i) {
  const char32_t c = static_cast<char32_t>(s[i]) & 0xFFFF;
  ++i;
  if (c >= 0xD800 && c <= 0xDBFF && i < s.size()) {
    const char32_t d = static_cast<char32_t>(s[i]) & 0xFFFF;
    if (d >= 0xDC00 && d <= 0xDFFF) {
      ++i;
      return 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
    }
  }
  if (c >= 0xD800 && c <= 0xDFFF) return kReplacement;
  return c;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) PutUtf16(out, NextUtf8(utf8, i));
  return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size();) PutUtf8(out, NextUtf16(utf16, i));
  return out;
}

void CefString::FromString(const std::string& utf8) { s_ = Utf8ToUtf16(utf8); }

void CefString::FromWString(const std::wstring& wide) {
  s_.clear();
  if (sizeof(wchar_t) == 2) {
    for (wchar_t c : wide) s_.push_back(static_cast<char16_t>(c));
    return;
  }
  for (wchar_t c : wide) PutUtf16(s_, static_cast<char32_t>(c));
}

std::string CefString::ToString() const { return Utf16ToUtf8(s_); }

std::wstring CefString::ToWString() const {
  std::wstring out;
  if (sizeof(wchar_t) == 2) {
    for (char16_t c : s_) out.push_back(static_cast<wchar_t>(c));
    return out;
  }
  for (size_t i = 0; i < s_.size();) out.push_back(static_cast<wchar_t>(NextUtf16(s_, i)));
  return out;
}
