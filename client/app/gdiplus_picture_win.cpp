#include "gdiplus_picture_win.h"

#include <ole2.h>
#include <windows.h>
// GDI+ after windows.h, with min/max it expects.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <memory>
#include <vector>

HBITMAP LoadGdiplusPicture(const std::string& path) {
  const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  if (n <= 0) return nullptr;
  std::vector<wchar_t> wide(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), n);
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromFile(wide.data(), FALSE));
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  HBITMAP out = nullptr;
  // Transparent pixels come out magenta, the colour the window shapes leave out.
  if (bitmap->GetHBITMAP(Gdiplus::Color(255, 255, 0, 255), &out) != Gdiplus::Ok) return nullptr;
  return out;
}
