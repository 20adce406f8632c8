// Text conversions between the ANSI code page (GBK here) and UTF-8, which is what the
// browser pane reads.
#pragma once

#include <string>

namespace winfx {

// "" for an empty text or one the code page cannot read.
std::string AnsiToUtf8(const std::string& text);

}  // namespace winfx
