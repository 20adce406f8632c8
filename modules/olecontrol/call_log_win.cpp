#include <cstdio>

#include "ole_control_win.h"

namespace olecontrol {
namespace {

std::string Utf8(const wchar_t* text, size_t n) {
  if (n == 0) return {};
  int len = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string s(len > 0 ? len : 0, '\0');
  if (len > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), &s[0], len, nullptr, nullptr);
  return s;
}

// One log line per call: control characters, quotes and backslashes are escaped.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

std::wstring CallLog::Path() {
  wchar_t buf[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"TESS_CONTROL_LOG", buf, MAX_PATH);
  if (n > 0 && n < MAX_PATH) return buf;
  n = GetModuleFileNameW(ThisModule(), buf, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"control.calls.log";
  std::wstring path(buf, n);
  size_t slash = path.find_last_of(L"\\/");
  size_t dot = path.find_last_of(L'.');
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.resize(dot);
  return path + L".calls.log";
}

std::string CallLog::Describe(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_I2: return "I2:" + std::to_string(v.iVal);
    case VT_I4: return "I4:" + std::to_string(v.lVal);
    case VT_BOOL: return std::string("BOOL:") + (v.boolVal ? "1" : "0");
    case VT_BSTR: return "BSTR:" + Quoted(Utf8(v.bstrVal ? v.bstrVal : L"", v.bstrVal ? SysStringLen(v.bstrVal) : 0));
    case VT_ERROR: return v.scode == DISP_E_PARAMNOTFOUND ? "MISSING" : "ERROR:" + std::to_string(v.scode);
    default: return "VT" + std::to_string(v.vt);
  }
}

void CallLog::Write(const std::string& event, const std::string& details) const {
  std::string line = control_ + '\t' + event;
  if (!details.empty()) line += '\t' + details;
  line += "\r\n";
  // Opened per line so tests may read it at any time and several processes may append.
  HANDLE f = CreateFileW(Path().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(f);
}

}  // namespace olecontrol
