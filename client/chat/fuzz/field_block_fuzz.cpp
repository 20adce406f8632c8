// A login field block as the chat control reads it from the address it is given: whatever the
// bytes, no read leaves them and no field is longer than the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "chat_field_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> fields;
  std::string why;
  if (chat::ReadFieldBlock(data, size, &fields, &why)) {
    size_t total = 0;
    for (const std::string& f : fields) total += f.size();
    if (total > size) std::abort();
  } else if (!fields.empty()) {
    std::abort();
  }
  return 0;
}
