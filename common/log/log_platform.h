// What the log writer needs from the operating system.
#pragma once

struct LogStamp {
  int year, month, day, hour, minute, second, millis;
  unsigned long pid, tid;
};

LogStamp LogNow();
// True for the first byte of a two-byte character of the ANSI code page.
bool LogIsLeadByte(unsigned char c);
