// One INI-style skin file held in memory: parsed once, read under a lock, stored plain or
// enciphered, and written back in the requested form at Clear when the forms differ.
#pragma once

#include <cstddef>
#include <string>

#include "qv_ini_platform.h"
#include "qv_ini_text.h"

class CQVIniFile {
 public:
  enum Form { kPlain = 0, kEnciphered = 1 };

  CQVIniFile() = default;
  ~CQVIniFile();  // clears, which may rewrite the file
  CQVIniFile(const CQVIniFile&) = delete;
  CQVIniFile& operator=(const CQVIniFile&) = delete;

  // keyText null: the default key. createIfMissing: a missing file is created empty.
  bool LoadFile(const char* path, Form requested, const char* keyText = nullptr, bool createIfMissing = false);
  // The buffer is copied. No path is remembered, so nothing is rewritten from it.
  bool LoadMemory(const void* data, size_t length, Form requested, const char* keyText = nullptr);

  // Copies the value (or `defaultValue`) cut to size - 1 characters plus NUL; returns the
  // characters copied. Not found with a null default (or size 0): 0, buffer untouched.
  // A null section addresses the entries placed before the first header.
  int GetString(const char* section, const char* key, const char* defaultValue, char* buffer, size_t size);

  // Rewrites the file when its stored form differs from the requested one, then empties.
  void Clear();

  bool IsLoaded();
  // Why the last load failed ("" after a successful one), for the caller's log.
  std::string LastError();

 private:
  bool LoadBytes(std::string bytes, Form requested, const char* keyText);
  void ClearLocked();

  QVIniLock lock_;
  QVIniSections sections_;
  std::string keyText_;
  std::string path_;
  std::string lastError_;
  Form requested_ = kPlain;
  bool loaded_ = false;
  bool rewrite_ = false;
};
