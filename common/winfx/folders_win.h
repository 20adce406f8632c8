// Where the running program lies and where the shared folder of the lobby's games is.
#pragma once

#include <string>

namespace winfx {

// The current user's key that the lobby's games share: "Path" names the shared folder,
// "Use80PortSvr" and the "Proxy" subkey hold connection settings.
#define WINFX_SHARED_KEY "Software\\Qorvan\\Game\\Share"
constexpr char kSharedKey[] = WINFX_SHARED_KEY;
constexpr char kSharedProxyKey[] = WINFX_SHARED_KEY "\\Proxy";
#undef WINFX_SHARED_KEY

// The running program's file, whole however long its path ("" when the system cannot say).
std::string ProgramFile();
// The folder of the running program: its file cut at the last '\', '/' or ':' (no separator at the end).
std::string ProgramFolder();
// The same in UTF-16, for wide calls: names outside the ANSI code page stay whole.
std::wstring ProgramFileW();
std::wstring ProgramFolderW();
// "Path" of the shared key (at most 260 bytes with its terminator), "" when the key or value is missing.
std::string SharedFolder();

}  // namespace winfx
