#include "resource_library_win.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "app_win.h"
#include "folders_win.h"
#include "lang_rsc_win.h"
#include "version_rules.h"

namespace {

ResourceLibraryInfo g_info;

// One file's version block, read once; strings looked up under its first translation.
class VersionBlock {
 public:
  // False with *outOfMemory set when the block could not be allocated.
  bool Read(const std::string& path, bool* outOfMemory) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return false;
    try {
      data_.assign(size, 0);
    } catch (const std::bad_alloc&) {
      *outOfMemory = true;
      return false;
    }
    return GetFileVersionInfoA(path.c_str(), 0, size, data_.data()) != FALSE;
  }

  ExeVersionInfo Version() {
    ExeVersionInfo v;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&fixed), &len) || !fixed) return v;
    v.hasVersionInfo = true;
    v.fileType = fixed->dwFileType;
    v.versionMS = fixed->dwFileVersionMS;
    v.versionLS = fixed->dwFileVersionLS;
    v.internalName = String("InternalName");
    return v;
  }

  std::string String(const char* name) {
    struct Translation {
      WORD language, codePage;
    }* translation = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &len) ||
        len < sizeof *translation)
      return "";
    char query[128];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", translation->language,
                  translation->codePage, name);
    char* value = nullptr;
    if (!VerQueryValueA(data_.data(), query, reinterpret_cast<void**>(&value), &len) || !value) return "";
    return std::string(value, strnlen(value, 59));  // at most 59 characters are kept
  }

 private:
  std::vector<char> data_;
};

bool Fail(const char* format, const char* baseName) {
  char text[512];
  std::snprintf(text, sizeof text, format, baseName);
  MessageBoxA(nullptr, text, "Tessaro", MB_ICONERROR);
  return false;
}

}  // namespace

HMODULE LoadResourceLibrary(const char* baseName, std::string* path) {
  char file[MAX_PATH];
  std::snprintf(file, sizeof file, "%s\\%s_Res.dll", winfx::ProgramFolder().c_str(), baseName);
  *path = file;
  if (HMODULE module = LoadLibraryA(file)) return module;
  std::string folder = winfx::App::Get()->ReadProfileString("", "Path");
  std::snprintf(file, sizeof file, "%s\\%s_Res.dll", folder.c_str(), baseName);
  *path = file;
  return LoadLibraryA(file);
}

bool CheckResourceLibrary(const char* baseName) {
  std::string libraryPath;
  HMODULE library = LoadResourceLibrary(baseName, &libraryPath);
  if (!library) return Fail("%s_Res.dll not found !", baseName);
  winfx::App::Get()->SetResourceHandle(library);

  // The running program's own file (the command line's first word may not name it).
  const std::string programPath = winfx::ProgramFile();

  bool outOfMemory = false;
  VersionBlock program, lib;
  const bool haveProgram = program.Read(programPath, &outOfMemory);
  const bool haveLibrary = lib.Read(libraryPath, &outOfMemory);
  if (outOfMemory) return Fail("Out off memory when version compare!", baseName);
  if (!haveProgram || !haveLibrary) return Fail("%s_Res.dll is not a valid resource file !", baseName);

  const ExeVersionInfo p = program.Version(), l = lib.Version();
  switch (CheckVersions(p, l)) {
    case VersionVerdict::NotValid:
      return Fail("%s_Res.dll is not a valid resource file !", baseName);
    case VersionVerdict::Incorrect:
      return Fail("Incorrect version of %s_Res.dll !", baseName);
    case VersionVerdict::Ok:
      break;
  }
  const VersionTexts pt = FormatVersion(p.versionMS, p.versionLS), lt = FormatVersion(l.versionMS, l.versionLS);
  g_info.programVersion = pt.full;
  g_info.programShortVersion = pt.shortForm;
  g_info.libraryVersion = lt.full;
  g_info.libraryShortVersion = lt.shortForm;
  g_info.description = lib.String("FileDescription");
  g_info.productName = lib.String("ProductName");
  g_info.companyName = lib.String("CompanyName");
  g_info.legalNotice = lib.String("LegalCopyright");
  g_info.comments = lib.String("Comments");
  g_info.specialBuild = program.String("SpecialBuild");

  LoadCodePageModule();
  g_info.osVersion.dwOSVersionInfoSize = sizeof g_info.osVersion;
  GetVersionExA(&g_info.osVersion);
  return true;
}

const ResourceLibraryInfo& ResourceInfo() { return g_info; }
