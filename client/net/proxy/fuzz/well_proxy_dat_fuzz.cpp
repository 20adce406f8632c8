// What the relay route reads from "WellProxy.dat" and the language file's relay table:
// the input is "key=value" lines; they feed the relay table scan, the profile integers,
// the relay entries and the name unscrambling.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "well_proxy_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> table;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq != std::string::npos) {
      table[line.substr(0, eq)] = line.substr(eq + 1);
      ProfileInt(line.substr(eq + 1), -1);
      std::string address;
      RelayEntryServes(line.substr(eq + 1), 6000, &address);
      if (auto plain = UnscrambleName(line.substr(0, eq))) {
        if (ScrambleName(*plain).size() != eq) __builtin_trap();
      }
    }
    start = end + 1;
  }
  for (int port : {80, 6000, 65535}) {
    FindRelayForPort(
        [&table](const std::string& key) {
          auto it = table.find(key);
          return it == table.end() ? std::nullopt : std::optional<std::string>(it->second);
        },
        port);
  }
  return 0;
}
