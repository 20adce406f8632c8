// "WellProxy.log": the route decision's own diagnostic log in the shared folder.
#pragma once

#include <cstdio>
#include <string>

#include "log_platform.h"

// One line: "%y/%m/%d %H:%M:%S", the process id in 5 places, the message, a newline.
std::string FormatWellProxyLine(const LogStamp& stamp, const std::string& message);

class WellProxyLog {
 public:
  WellProxyLog() = default;
  ~WellProxyLog();
  WellProxyLog(const WellProxyLog&) = delete;
  WellProxyLog& operator=(const WellProxyLog&) = delete;

  // Opens for appending text; the first entry is a line of 85 "-". False when it cannot.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // printf-style; the message is cut at 1023 bytes; flushed per line. Nothing when closed.
  void Write(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

 private:
  void WriteMessage(const std::string& message);
  std::FILE* file_ = nullptr;
};
