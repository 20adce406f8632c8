// The theme's layout file read with the skin INI class.
#pragma once

#include <string>

#include "qv_ini_file.h"
#include "theme_layout.h"

// Values of a loaded (or empty) INI file, with the 63-character cut of the layout values.
class IniLayoutSource : public LayoutSource {
 public:
  explicit IniLayoutSource(CQVIniFile& file) : file_(file) {}
  bool Read(const std::string& section, const std::string& key, std::string* value) override;

 private:
  CQVIniFile& file_;
};

// The theme's fonts from the "Font" section, with their defaults.
struct ThemeFontSettings {
  std::string faceName;  // at most 31 characters
  int fontHeight = 12;
  int fontHeight2 = 14;
};
// defaultFace: the face used when the file names none ("宋体" in the client's code page).
ThemeFontSettings ReadThemeFonts(CQVIniFile& file, const char* defaultFace);
