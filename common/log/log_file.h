// The process-wide append-only log: one time-stamped line per call, continuation
// lines aligned under the message, thread-safe, flushed per write.
#pragma once

#include <cstdio>
#include <mutex>

class CLogFile {
 public:
  explicit CLogFile(const char* path = nullptr);
  virtual ~CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  // Appends text unchanged; opens the file on first use and keeps it open.
  // False when the file cannot be opened (the next call tries again).
  virtual bool Write(const char* text);

  const char* Path() const { return path_; }

  // Held by LogFormat for a whole call so that the lines of two threads never mix.
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

 private:
  char path_[260];
  std::FILE* file_ = nullptr;
  std::recursive_mutex lock_;
};

// printf-style entry point used everywhere; always returns 1.
int LogFormat(CLogFile* log, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Spaces put before every message text (0 by default; at most 63 are used).
extern int g_logIndent;

// Each program defines its own writer ("Mahjong.log", ".\tunelet.log").
extern CLogFile g_logFile;

// Message prefixed with the source position, the usual form of a diagnostic.
#define TLOG(fmt, ...) LogFormat(&g_logFile, "%s(%d), " fmt, __FILE__, __LINE__, ##__VA_ARGS__)
