#include <windows.h>

#include "log_platform.h"

LogStamp LogNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return LogStamp{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds,
                  GetCurrentProcessId(), GetCurrentThreadId()};
}

bool LogIsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
