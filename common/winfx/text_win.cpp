#include "text_win.h"

#include <windows.h>

#include <vector>

namespace winfx {

std::string AnsiToUtf8(const std::string& text) {
  if (text.empty()) return "";
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (wide <= 0) return "";
  std::vector<wchar_t> utf16(wide);
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, utf16.data(), wide);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return "";
  std::string utf8(bytes, '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, &utf8[0], bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace winfx
