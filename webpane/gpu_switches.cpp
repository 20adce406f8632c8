#include "gpu_switches.h"

#include <climits>

int ProfileInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = INT_MAX + 1LL;  // saturate instead of overflowing
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::vector<std::string> EngineSwitches(const std::string& process_type,
                                        const std::string& gpu_value) {
  std::vector<std::string> switches;
  if (process_type.empty() && ProfileInteger(gpu_value) == 1) {
    switches.push_back("disable-gpu");
    switches.push_back("disable-gpu-compositing");
  }
  switches.push_back("off-screen-rendering-enabled");
  switches.push_back("background-color=black");
  return switches;
}
