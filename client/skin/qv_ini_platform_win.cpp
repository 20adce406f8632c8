// Windows build: a critical section and the file API (read sharing as other readers expect).
#include <windows.h>

#include "handles_win.h"
#include "qv_ini_platform.h"

struct QVIniLock::Impl {
  winfx::CriticalSection section;
};

QVIniLock::QVIniLock() : impl_(new Impl) {}
QVIniLock::~QVIniLock() = default;
void QVIniLock::Enter() { impl_->section.Enter(); }
void QVIniLock::Leave() { impl_->section.Leave(); }

bool QVIniReadFile(const char* path, bool create, std::string* bytes) {
  winfx::UniqueHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file && create) {
    winfx::UniqueHandle made(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (made) {
      made.reset();
      file.reset(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr));
    }
  }
  if (!file) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
  bytes->assign(static_cast<size_t>(size.QuadPart), '\0');
  DWORD total = 0;
  while (total < bytes->size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), &(*bytes)[total], static_cast<DWORD>(bytes->size() - total), &got, nullptr)) return false;
    if (got == 0) break;
    total += got;
  }
  bytes->resize(total);
  return true;
}

bool QVIniWriteFile(const char* path, const std::string& bytes) {
  // Written beside and moved over, so a failed write never leaves a cut file behind.
  const std::string temp = std::string(path) + ".tmp";
  bool ok;
  {
    winfx::UniqueHandle file(
        CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    ok = bytes.empty() || (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                           written == bytes.size());
  }
  if (ok) ok = MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}
