#include "url_policy.h"

#include <cctype>

bool IsWebAddress(const std::string& url) {
  size_t i = 0;
  while (i < url.size() && static_cast<unsigned char>(url[i]) <= 0x20) ++i;  // as URL parsers do
  std::string scheme;
  for (; i < url.size() && url[i] != ':'; ++i) {
    if (scheme.size() > 5) return false;
    scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))));
  }
  if (i >= url.size()) return false;
  return scheme == "http" || scheme == "https";
}

bool IsLobbyProtocol(const std::u16string& url) {
  static const std::u16string kPrefix = u"lobbyprotocol://";
  return url.compare(0, kPrefix.size(), kPrefix) == 0;
}

bool IsCloseRequest(const std::string& url) {
  return url.find("javascript:close") != std::string::npos;
}
