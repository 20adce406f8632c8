// Helpers for Wine test programs: run a program and wait for its exit code, read a text file's
// lines (CR LF or LF). Header-only so every test program can take it.
#pragma once

#include <windows.h>

#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

namespace wintest {

// The exit code, or 0xFFFF when the program could not start or did not end within 30 s.
inline DWORD RunAndWait(std::wstring command) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0xFFFF;
  DWORD code = 0xFFFF;
  if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// An ANSI command line (the code page of the test program).
inline DWORD RunAndWait(const std::string& command) {
  int n = MultiByteToWideChar(CP_ACP, 0, command.c_str(), -1, nullptr, 0);
  std::wstring wide(n > 0 ? n : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, command.c_str(), -1, &wide[0], n);
  wide.resize(wcslen(wide.c_str()));
  return RunAndWait(wide);
}

inline std::vector<std::string> ReadLines(std::ifstream& in) {
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path.c_str());
  return ReadLines(in);
}

inline std::vector<std::string> ReadLines(const std::wstring& path) {
  std::ifstream in(path.c_str());
  return ReadLines(in);
}

}  // namespace wintest
