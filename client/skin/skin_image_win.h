// Skin pictures: ".bmp" files through our own reader, any other picture (JPEG and the like)
// through the system's OLE picture loader; regions from pictures.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "handles_win.h"
#include "msgbox_layout.h"  // Rect

namespace skin {

// A bitmap with the palette of its file (for displays of 8 bits per pixel or less).
class CQVBitmap {
 public:
  bool Load(const std::string& path);  // false (and logged) when missing or unreadable
  bool Loaded() const { return static_cast<bool>(bitmap_); }
  HBITMAP Handle() const { return static_cast<HBITMAP>(bitmap_.get()); }
  HPALETTE Palette() const { return static_cast<HPALETTE>(palette_.get()); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Reset();

 private:
  bool LoadBmp(const std::string& path);
  bool LoadPicture(const std::string& path);

  winfx::UniqueGdi bitmap_, palette_;
  int width_ = 0, height_ = 0;
};

// Opaque runs of a bitmap: the pixels that differ from the one at (keyX, keyY), compared
// in 5-6-5 colour; a negative coordinate counts from the last column or row.
std::vector<Rect> BitmapRuns(HBITMAP bitmap, int keyX, int keyY);

// A region from one-row rectangles, merged in batches of 800.
HRGN RegionFromRects(const std::vector<Rect>& rects);

// An icon file at 64 x 64, or nullptr.
HICON LoadSkinIcon(const std::string& path);

}  // namespace skin
