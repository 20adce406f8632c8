// What the client makes of the language file's surroundings: the input up to the first NUL is
// the program's folder (any path the user installed to), the rest a "P80Port" value as read
// from the file. The candidate file must be a "\Share\LangRsc.ini" path; the port a port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lang_rsc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(text, '\0', size);
  const size_t split = nul ? static_cast<const char*>(nul) - text : size;
  const std::string folder(text, split);
  const std::string value = split < size ? std::string(text + split + 1, size - split - 1) : std::string();

  const std::string candidate = P80LangRscCandidate(folder);
  static const std::string kTail = "\\Share\\LangRsc.ini";
  if (candidate.size() < kTail.size() || candidate.compare(candidate.size() - kTail.size(), kTail.size(), kTail) != 0)
    std::abort();
  if (SharedLangRscPath(folder) != folder + "\\LangRsc.ini") std::abort();
  const int port = ParseP80Port(value);
  if (port < 0 || port > 65535) std::abort();
  return 0;
}
