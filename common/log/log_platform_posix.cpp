// Native build: the same stamp from POSIX calls, GBK lead bytes for the ANSI code page.
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>

#include "log_platform.h"

LogStamp LogNow() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  tm local;
  localtime_r(&tv.tv_sec, &local);
  return LogStamp{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(tv.tv_usec / 1000), static_cast<unsigned long>(getpid()),
                  static_cast<unsigned long>(syscall(SYS_gettid))};
}

bool LogIsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
