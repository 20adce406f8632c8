// What the skin INI file needs from the operating system: a lock and whole-file I/O.
#pragma once

#include <memory>
#include <string>

class QVIniLock {
 public:
  QVIniLock();
  ~QVIniLock();
  QVIniLock(const QVIniLock&) = delete;
  QVIniLock& operator=(const QVIniLock&) = delete;
  void Enter();
  void Leave();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class QVIniHold {
 public:
  explicit QVIniHold(QVIniLock& lock) : lock_(lock) { lock_.Enter(); }
  ~QVIniHold() { lock_.Leave(); }
  QVIniHold(const QVIniHold&) = delete;
  QVIniHold& operator=(const QVIniHold&) = delete;

 private:
  QVIniLock& lock_;
};

// Reads a whole file opened for reading with read sharing; when `create` is set a missing
// file is created empty first. False when it cannot be opened or read.
bool QVIniReadFile(const char* path, bool create, std::string* bytes);
// Replaces the file's content. False when it cannot be created or fully written.
bool QVIniWriteFile(const char* path, const std::string& bytes);
