// The shape of a skin picture: every pixel but those of the key colour (magenta in skins),
// compared at 16-bit 5-6-5 precision. Used by the loading window and the picture buttons.
#pragma once
#include <windows.h>
HRGN BitmapRegion(HBITMAP bitmap, COLORREF transparent = RGB(255, 0, 255));
