// What the theme learns about the machine once at start-up: memory, processor speed,
// whether it counts as capable (the game page's "%Cpu%") and whether it is Windows 95/98.
#pragma once

#include <cstdint>

struct SystemInfo {
  uint32_t totalPhysKB = 0;
  uint32_t cpuMHz = 0;
};

// How the processor's "~MHz" registry value was found.
struct CpuMHzValue {
  bool keyFound = false;
  bool valueFound = false;  // there, whatever its type and size
  uint32_t type = 0;        // registry type; 4 is a 32-bit number
  uint32_t size = 0;        // the value's size in bytes
  uint32_t number = 0;      // the first four bytes when size is 4
};
// 0 when the key or value is missing; 666 when the value is not a 4-byte number.
uint32_t CpuMHzOf(const CpuMHzValue& v);

// 1 for at least 256000 KB of memory and 700 MHz, else 0.
int IsCapableMachine(const SystemInfo& info);

// Windows 95 or 98: platform 1, version 4.0 or 4.10.
bool IsWin9x(uint32_t platformId, uint32_t major, uint32_t minor);
