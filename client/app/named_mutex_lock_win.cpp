#include "named_mutex_lock_win.h"

#include <cstdio>

namespace {

// The lock's diagnostic sink ("D:\mutex.log"): it takes lines but writes nothing.
void MutexLog(const char*) {}

}  // namespace

void CNamedMutexLock::Lock(const char* name) {
  locked_ = false;
  handle_ = CreateMutexA(nullptr, FALSE, name);
  if (!handle_) {
    char line[1024];
    std::snprintf(line, sizeof line, "%s:%d", name, static_cast<int>(GetLastError()));
    MutexLog(line);
    return;
  }
  switch (WaitForSingleObject(handle_, 2000)) {
    case WAIT_OBJECT_0:
      locked_ = true;
      MutexLog("WAIT_OBJECT_0\r\n");
      break;
    case WAIT_ABANDONED:
      locked_ = true;
      MutexLog("####WaitForSingleObject-------WAIT_ABANDONED\r\n");
      break;
    case WAIT_TIMEOUT:
      MutexLog("####WaitForSingleObject-------WAIT_TIMEOUT\r\n");
      break;
    default:
      break;
  }
}

void CNamedMutexLock::Unlock() {
  if (!handle_) return;
  ReleaseMutex(handle_);  // harmless when not owned
  CloseHandle(handle_);
  handle_ = nullptr;
}

CNamedMutexLock::~CNamedMutexLock() {
  if (handle_) {
    ReleaseMutex(handle_);
    CloseHandle(handle_);
  }
}
