#include "well_proxy_log.h"

#include <cstdarg>

std::string FormatWellProxyLine(const LogStamp& stamp, const std::string& message) {
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "%02d/%02d/%02d %02d:%02d:%02d %5lu ", stamp.year % 100, stamp.month, stamp.day,
                stamp.hour, stamp.minute, stamp.second, stamp.pid);
  return prefix + message + "\n";
}

WellProxyLog::~WellProxyLog() {
  if (file_) std::fclose(file_);
}

bool WellProxyLog::Open(const std::string& path) {
  if (file_) return true;
  file_ = std::fopen(path.c_str(), "at+");
  if (!file_) return false;
  WriteMessage(std::string(85, '-'));
  return true;
}

void WellProxyLog::Write(const char* format, ...) {
  if (!file_) return;
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  WriteMessage(message);
}

void WellProxyLog::WriteMessage(const std::string& message) {
  const std::string line = FormatWellProxyLine(LogNow(), message);
  std::fputs(line.c_str(), file_);
  std::fflush(file_);
}
