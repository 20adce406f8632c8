// What a Windows program needs to know about the Wine it may run under: Linux paths and
// process ids for the Chromium it starts. Outside Wine these give nothing (empty, 0).
#pragma once

#include <string>

bool UnderWine();
// The Linux path of a Windows path, or empty.
std::string UnixPathOf(const std::wstring& windows_path);
// The Windows path ("Z:\...") of a Linux path, or empty.
std::wstring DosPathOf(const char* unix_path);
// This process's Linux process id, or 0.
unsigned long UnixProcessId();

std::string WideToUtf8(const std::wstring& w);
std::wstring Utf8ToWide(const std::string& s);
