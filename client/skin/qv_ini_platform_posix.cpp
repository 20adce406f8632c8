// Native build: a standard mutex and stdio.
#include <cstdio>
#include <mutex>

#include "qv_ini_platform.h"

struct QVIniLock::Impl {
  std::recursive_mutex mutex;
};

QVIniLock::QVIniLock() : impl_(new Impl) {}
QVIniLock::~QVIniLock() = default;
void QVIniLock::Enter() { impl_->mutex.lock(); }
void QVIniLock::Leave() { impl_->mutex.unlock(); }

bool QVIniReadFile(const char* path, bool create, std::string* bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file && create) {
    // "ab" creates without truncating a file that appeared meanwhile.
    if (std::FILE* made = std::fopen(path, "ab")) std::fclose(made);
    file = std::fopen(path, "rb");
  }
  if (!file) return false;
  bytes->clear();
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

bool QVIniWriteFile(const char* path, const std::string& bytes) {
  // Written beside and renamed over, so a failed write never leaves a cut file behind.
  const std::string temp = std::string(path) + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written || std::rename(temp.c_str(), path) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
