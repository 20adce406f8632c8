#pragma once
#include <windows.h>
// The region of a bitmap's pixels that are not `transparent` (magenta in skins).
HRGN BitmapRegion(HBITMAP bitmap, COLORREF transparent = RGB(255, 0, 255));
