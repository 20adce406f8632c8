// Window regions from rectangles.
#pragma once

#include <windows.h>

#include <vector>

namespace winfx {

// The union of the rectangles, combined 800 at a time (larger region data is refused);
// an empty region for none, nullptr when a batch cannot be made.
HRGN RegionFromRects(const std::vector<RECT>& rects);

}  // namespace winfx
