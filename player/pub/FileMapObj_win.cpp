#include <windows.h>

#include "FileMapObj.h"
#include "log_file.h"

static const char kModule[] = "player/pub/FileMapObj";

bool FileMapObj::Open(const char* path) {
  Close();
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    LogFormat(&g_logFile, "[%s:%d]create file(%s) failed(0x%08X)", kModule, __LINE__, path,
              static_cast<unsigned>(GetLastError()));
    return false;
  }
  file_ = reinterpret_cast<intptr_t>(file);
  const DWORD size = GetFileSize(file, nullptr);
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) {
    LogFormat(&g_logFile, "[%s:%d]create file mapping failed(0x%08X)", kModule, __LINE__,
              static_cast<unsigned>(GetLastError()));
    Close();
    return false;
  }
  mapping_ = reinterpret_cast<intptr_t>(mapping);
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (!view) {
    LogFormat(&g_logFile, "[%s:%d]map view file failed(0x%08X)", kModule, __LINE__,
              static_cast<unsigned>(GetLastError()));
    Close();
    return false;
  }
  view_ = static_cast<const uint8_t*>(view);
  size_ = size;
  return true;
}

void FileMapObj::Close() {
  size_ = 0;
  if (view_) UnmapViewOfFile(view_);
  view_ = nullptr;
  if (mapping_ != -1) CloseHandle(reinterpret_cast<HANDLE>(mapping_));
  mapping_ = -1;
  if (file_ != -1) CloseHandle(reinterpret_cast<HANDLE>(file_));
  file_ = -1;
}
