#include "wine_host_win.h"

#include <windows.h>

namespace {

// Wine's own exports (cdecl); absent on Windows.
template <class Fn>
Fn WineExport(const wchar_t* module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(module), name)));
}

}  // namespace

bool UnderWine() { return WineExport<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr; }

std::string UnixPathOf(const std::wstring& windows_path) {
  using UnixName = char*(CDECL*)(const WCHAR*);
  static const auto unix_name = WineExport<UnixName>(L"kernel32.dll", "wine_get_unix_file_name");
  if (!unix_name) return std::string();
  char* name = unix_name(windows_path.c_str());
  if (!name) return std::string();
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

std::wstring DosPathOf(const char* unix_path) {
  using DosName = WCHAR*(CDECL*)(const char*);
  static const auto dos_name = WineExport<DosName>(L"kernel32.dll", "wine_get_dos_file_name");
  if (!dos_name) return std::wstring();
  WCHAR* name = dos_name(unix_path);
  if (!name) return std::wstring();
  std::wstring out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// Files cannot tell it (/proc/self is opened by the wine server), so ask the kernel: a 32-bit
// Wine process is a Linux i386 process.
unsigned long UnixProcessId() {
  if (!UnderWine()) return 0;
#if defined(__i386__)
  long pid = 20;  // getpid
  __asm__ volatile("int $0x80" : "+a"(pid) : : "memory");
  return pid > 0 ? static_cast<unsigned long>(pid) : 0;
#else
  return 0;
#endif
}

std::string WideToUtf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(n - 1);
  return out;
}

std::wstring Utf8ToWide(const std::string& s) {
  if (s.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &out[0], n);
  out.resize(n - 1);
  return out;
}
