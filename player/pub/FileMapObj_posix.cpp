// Native build (unit tests, tools, fuzzing): the same mapping with POSIX calls.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileMapObj.h"
#include "log_file.h"

static const char kModule[] = "player/pub/FileMapObj";

bool FileMapObj::Open(const char* path) {
  Close();
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) {
    LogFormat(&g_logFile, "[%s:%d]create file(%s) failed(0x%08X)", kModule, __LINE__, path,
              static_cast<unsigned>(errno));
    return false;
  }
  file_ = fd;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size == 0) {  // as on Windows, an empty file cannot be mapped
    LogFormat(&g_logFile, "[%s:%d]create file mapping failed(0x%08X)", kModule, __LINE__,
              static_cast<unsigned>(errno));
    Close();
    return false;
  }
  const uint32_t size = static_cast<uint32_t>(st.st_size);
  void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (view == MAP_FAILED) {
    LogFormat(&g_logFile, "[%s:%d]map view file failed(0x%08X)", kModule, __LINE__, static_cast<unsigned>(errno));
    Close();
    return false;
  }
  view_ = static_cast<const uint8_t*>(view);
  size_ = size;
  return true;
}

void FileMapObj::Close() {
  if (view_) munmap(const_cast<uint8_t*>(view_), size_);
  size_ = 0;
  view_ = nullptr;
  if (file_ != -1) ::close(static_cast<int>(file_));
  file_ = -1;
  mapping_ = -1;
}
