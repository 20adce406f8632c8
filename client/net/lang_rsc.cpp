#include "lang_rsc.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

std::string P80LangRscCandidate(const std::string& programDir) {
  std::string lower = programDir;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Inside a Share folder: that folder. Elsewhere: a Share folder beside the program's folder.
  size_t at = lower.rfind("\\share");
  if (at == std::string::npos) at = lower.rfind('\\');
  const std::string base = lower.substr(0, at == std::string::npos ? 0 : at);
  return base + "\\Share\\LangRsc.ini";
}

std::string SharedLangRscPath(const std::string& sharedFolder) { return sharedFolder + "\\LangRsc.ini"; }

int ParseP80Port(const std::string& value) {
  // Leading decimal digits as atoi reads them, but a number that is no port (or overflows
  // atoi) means none: a truncated port would send the game to the wrong service.
  errno = 0;
  const long port = std::strtol(value.c_str(), nullptr, 10);
  return errno == 0 && port >= 1 && port <= 65535 ? static_cast<int>(port) : 0;
}
