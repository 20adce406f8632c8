#include "theme_layout.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsSeparator(char c) { return c == ' ' || c == ','; }

// atoi without its overflow: digits past the int range stay at the range's end.
int ReadNumber(const char* p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(n);
}

class Loader {
 public:
  Loader(LayoutSource& source, std::string* failure) : source_(source), failure_(failure) {}

  bool Numbers(const char* section, const std::string& key, int* out, int count, const std::string& failureLog) {
    std::string value;
    if (!source_.Read(LayoutSection(section), key, &value) || value.empty()) {
      *failure_ = failureLog;
      return false;
    }
    ParseLayoutNumbers(value, out, count);
    return true;
  }
  bool Rect(const char* section, const std::string& key, LayoutRect* r, const std::string& failureLog) {
    int v[4];
    if (!Numbers(section, key, v, 4, failureLog)) return false;
    *r = LayoutRect{v[0], v[1], v[2], v[3]};
    return true;
  }
  bool Point(const char* section, const std::string& key, LayoutPoint* pt, const std::string& failureLog) {
    int v[2];
    if (!Numbers(section, key, v, 2, failureLog)) return false;
    *pt = LayoutPoint{v[0], v[1]};
    return true;
  }

 private:
  LayoutSource& source_;
  std::string* failure_;
};

std::string Indexed(const char* key, int i) { return key + std::to_string(i); }

}  // namespace

void ParseLayoutNumbers(const std::string& value, int* out, int count) {
  const std::string text = value.substr(0, kLayoutValueMax);
  const char* p = text.c_str();
  for (int i = 0; i < count; ++i) {
    while (IsSeparator(*p)) ++p;
    out[i] = ReadNumber(p);
    while (*p && !IsSeparator(*p)) ++p;
  }
}

std::string LayoutSection(const char* name) { return std::string(1, 'l') + name; }

bool LoadThemeLayout(LayoutSource& source, ThemeLayout* layout, std::string* failure) {
  Loader in(source, failure);
  ThemeLayout l;
  if (!in.Rect("MainWnd", "rcChatDlg", &l.rcChatDlg, "Load Resouce Error::rcChatDlg")) return false;
  if (!in.Rect("MainWnd", "rcCaption", &l.rcCaption, "Load Resource Error::rcCaption")) return false;
  for (int i = 0; i < 4; ++i)
    if (!in.Rect("MainWnd", Indexed("rcMainButton", i), &l.rcMainButton[i], "Load Resouce Error::rcMainButton"))
      return false;
  for (int i = 0; i < 4; ++i) {
    if (!in.Rect("MainWnd", Indexed("rcAvatar", i), &l.rcAvatar[i], "Load Resouce Error::rcAvatar")) return false;
    if (!in.Point("MainWnd", Indexed("ptShow", i), &l.ptShow[i], "Load Resouce Error::ptShow")) return false;
    if (!in.Point("MainWnd", Indexed("ptTail", i), &l.ptTail[i], "Load Resouce Error::ptTail")) return false;
  }
  if (!in.Rect("NewAD", "rcWnd", &l.rcNewAd, "LOAD RESOURCE ERROR:m_sNewADPosInfo.rcWnd")) return false;
  if (!in.Point("Logo", "ptCenter", &l.ptLogoCenter, "LOAD RESOURCE ERROR:m_sLogoInfo.rcWnd")) return false;
  if (!in.Rect("FlashGameWnd", "rcBrowser", &l.rcBrowser, "Load Resouce Error::" + LayoutSection("FlashGameWnd") +
                                                               ":rcBrowser"))
    return false;
  *layout = l;
  return true;
}
