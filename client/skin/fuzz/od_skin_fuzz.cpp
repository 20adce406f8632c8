// Control skin files as found on disk: every loader over whatever the file holds, and the
// value forms over the raw bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "od_skin_config.h"
#include "od_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  od::ParseNumber(text, 0);
  od::ParsePosition(text, od::Position{});
  od::ParseString(text);
  od::SkinConfig config;
  if (config.LoadMemory(data, size, true)) {
    od::SkinSet set;
    od::LoadAllKinds(config, &set);
    config.ResourceFile();
  }
  return 0;
}
