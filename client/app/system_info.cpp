#include "system_info.h"

uint32_t CpuMHzOf(const CpuMHzValue& v) {
  if (!v.keyFound || !v.valueFound) return 0;
  constexpr uint32_t kRegDword = 4;
  if (v.type != kRegDword || v.size != 4) return 666;
  return v.number;
}

int IsCapableMachine(const SystemInfo& info) { return info.totalPhysKB >= 256000 && info.cpuMHz >= 700 ? 1 : 0; }

bool IsWin9x(uint32_t platformId, uint32_t major, uint32_t minor) {
  return platformId == 1 && major == 4 && (minor == 0 || minor == 10);
}
