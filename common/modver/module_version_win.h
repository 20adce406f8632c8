// Reading a module file's version from its version resource.
#pragma once

#include <string>

#include "module_version.h"

// The fixed file version of the file (8-bit path in the ANSI code page); false, and 0.0.0.0,
// when the file or its version resource is missing.
bool ReadModuleFileVersion(const std::string& path, ModuleVersion* out);
// The shared folder's "path" value followed by "\" and the file name ("" without the value).
std::string SharedModuleFile(const char* fileName);
