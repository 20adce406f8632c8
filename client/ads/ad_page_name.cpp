#include "ad_page_name.h"

std::string AdPageName(const std::string& picturePath) {
  const size_t kMaxPath = 259;
  if (picturePath.size() > kMaxPath) return {};
  size_t dot = picturePath.rfind('.');
  if (dot == std::string::npos) return {};
  // A "." in a folder name is no extension of the file. (Separators are ASCII, and a GBK
  // trail byte is never '.', so the byte search is safe on 8-bit text.)
  size_t sep = picturePath.find_last_of("\\/");
  if (sep != std::string::npos && sep > dot) return {};
  return picturePath.substr(0, dot) + ".htm";
}
