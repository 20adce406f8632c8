// The theme's layout file: rectangles and points on the 1024 x 768 design canvas,
// read section by section with the letter l before every section name.
#pragma once

#include <string>

struct LayoutRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const LayoutRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
struct LayoutPoint {
  int x = 0, y = 0;
  bool operator==(const LayoutPoint& o) const { return x == o.x && y == o.y; }
};

struct ThemeLayout {
  LayoutRect rcCaption, rcChatDlg, rcBrowser;
  LayoutRect rcMainButton[4];
  LayoutRect rcAvatar[4];
  LayoutPoint ptShow[4], ptTail[4];
  LayoutRect rcNewAd;
  LayoutPoint ptLogoCenter;
};

// Where the values come from (the platform's profile functions in the program).
class LayoutSource {
 public:
  virtual ~LayoutSource() = default;
  // The value of key in section, false when the key is missing.
  virtual bool Read(const std::string& section, const std::string& key, std::string* value) = 0;
};

// Values longer than this are cut before they are read.
constexpr size_t kLayoutValueMax = 63;

// Reads `count` integers separated by spaces and/or commas (leading separators skipped,
// each number read as atoi does; numbers that are not there read 0).
void ParseLayoutNumbers(const std::string& value, int* out, int count);

// The section name as written in the file: "l" + name.
std::string LayoutSection(const char* name);

// Loads every value in the file's order. On the first missing or empty key returns false
// with the failure's log text in *failure.
bool LoadThemeLayout(LayoutSource& source, ThemeLayout* layout, std::string* failure);
