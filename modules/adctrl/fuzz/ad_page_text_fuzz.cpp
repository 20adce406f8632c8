// The advertisement control's page reader, fed a page file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ad_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AdPageText(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
