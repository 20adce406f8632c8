#include "theme_layout_file.h"

#include <cstdlib>

bool IniLayoutSource::Read(const std::string& section, const std::string& key, std::string* value) {
  char text[kLayoutValueMax + 1];
  if (!file_.IsLoaded()) return false;
  // A null default tells a missing key from an empty one (which the INI class drops anyway).
  const int n = file_.GetString(section.c_str(), key.c_str(), nullptr, text, sizeof text);
  if (n <= 0) return false;
  value->assign(text, static_cast<size_t>(n));
  return true;
}

ThemeFontSettings ReadThemeFonts(CQVIniFile& file, const char* defaultFace) {
  ThemeFontSettings fonts;
  char text[64] = "";
  file.GetString("Font", "FontName", defaultFace, text, 32);
  fonts.faceName = text;
  if (file.GetString("Font", "FontHeight", nullptr, text, sizeof text) > 0) fonts.fontHeight = std::atoi(text);
  if (file.GetString("Font", "FontHeight2", nullptr, text, sizeof text) > 0) fonts.fontHeight2 = std::atoi(text);
  return fonts;
}
