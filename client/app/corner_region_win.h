// The frame's rounded corners: pixels of the key colour near the four corners of the
// background picture, as painted at the frame's size, are left out of the window's shape.
#pragma once

#include <windows.h>

// Builds the shape for a window of width x height whose background is the picture held by
// the drawing context `picture` (drawn from its 1024 x 768 design size) and sets it when it differs from the window's current
// one. Pixels within `band` of both a vertical and a horizontal edge are examined.
void ApplyCornerRegion(HWND window, HDC picture, int band, COLORREF colour, int width, int height);

// The shape alone (the caller owns it); null on failure. The picture is drawn from
// pictureWidth x pictureHeight (the design size unless given).
HRGN CornerRegion(HDC picture, int band, COLORREF colour, int width, int height, int pictureWidth = 0,
                  int pictureHeight = 0);
