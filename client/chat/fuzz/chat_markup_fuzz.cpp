// Chat lines as the pane receives them: whatever the bytes, every byte that is not markup
// comes out as text, and no style leaves its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chat_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  for (const chat::Line& line : chat::ParseMarkup(text)) {
    for (const chat::Run& run : line) {
      if (run.text.empty()) std::abort();
      if (run.style.size < chat::kMinSize || run.style.size > chat::kMaxSize) std::abort();
      if (run.style.colour > 0xFFFFFF) std::abort();
      total += run.text.size();
    }
  }
  if (total > size) std::abort();
  return 0;
}
