// The installed chat module's file version, from the shared folder the lobby names.
#pragma once

#include <string>

#include "chat_version.h"

namespace chat {

constexpr const char* kChatModuleFile = "QVChatEx.dll";

// "%s\QVChatEx.dll" with "path" of the shared key; empty when the key or value is missing.
std::string ChatModulePath();
// The fixed file version of `path`; all parts 0 when the file or its version resource is
// missing.
ModuleVersion ReadModuleVersion(const std::string& path);

}  // namespace chat
