// The client's resource library: found beside the program (or in the folder the
// application's registry key names) and checked to belong to this very build.
#pragma once

#include <windows.h>

#include <string>

struct ResourceLibraryInfo {
  std::string programVersion, programShortVersion;  // "%d.%02d.%d.%d" + " Beta%d" / "%d.%02d%s"
  std::string libraryVersion, libraryShortVersion;
  std::string description, productName, companyName, legalNotice, comments;  // the library's
  std::string specialBuild;                                                    // the program's
  OSVERSIONINFOA osVersion = {};  // recorded once the library is accepted
};

HMODULE LoadResourceLibrary(const char* baseName, std::string* path);
// Loads and checks the library, makes it the resource module; shows the reason and
// returns false when it is missing or does not match.
bool CheckResourceLibrary(const char* baseName);
const ResourceLibraryInfo& ResourceInfo();
