// Holds a named mutex for a scope (the lobby's "QVROOMEXE" guards its shared block).
#pragma once

#include <windows.h>

class CNamedMutexLock {
 public:
  CNamedMutexLock() = default;
  ~CNamedMutexLock();  // releases as Unlock does, but keeps the handle field
  CNamedMutexLock(const CNamedMutexLock&) = delete;
  CNamedMutexLock& operator=(const CNamedMutexLock&) = delete;

  void Lock(const char* name);
  void Unlock();
  bool Locked() const { return locked_; }

 private:
  bool locked_ = false;
  HANDLE handle_ = nullptr;
};
