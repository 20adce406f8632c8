// The engine's string: UTF-16 inside, converted from and to UTF-8 and wide strings.
#pragma once

#include <string>

class CefString {
 public:
  CefString() = default;
  CefString(const char* utf8) { FromString(utf8 ? std::string(utf8) : std::string()); }
  CefString(const std::string& utf8) { FromString(utf8); }
  CefString(const char16_t* utf16) : s_(utf16 ? utf16 : u"") {}
  CefString(const std::u16string& utf16) : s_(utf16) {}
  CefString(const wchar_t* wide) { FromWString(wide ? std::wstring(wide) : std::wstring()); }
  CefString(const std::wstring& wide) { FromWString(wide); }

  // Invalid UTF-8 sequences become U+FFFD.
  void FromString(const std::string& utf8);
  void FromWString(const std::wstring& wide);
  std::string ToString() const;  // UTF-8
  std::wstring ToWString() const;
  const std::u16string& ToString16() const { return s_; }
  const char16_t* c_str() const { return s_.c_str(); }
  size_t length() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  void clear() { s_.clear(); }

  bool operator==(const CefString& o) const { return s_ == o.s_; }
  bool operator!=(const CefString& o) const { return s_ != o.s_; }

 private:
  std::u16string s_;
};

// Conversions used by the engine's protocol code as well.
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);
