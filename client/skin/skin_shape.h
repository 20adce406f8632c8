// Window shapes of skinned dialogs: opaque runs of a picture (the key colour left out),
// the dialog's shape at any size from its background's corner cells, and the
// non-client hit test.
#pragma once

#include <cstdint>
#include <vector>

#include "msgbox_layout.h"  // Rect

namespace skin {

uint16_t To565(uint32_t rgb);  // 0x00RRGGBB

// One-row rectangles of the pixels (5-6-5, top row first) that differ from the key pixel
// at (keyX, keyY); a negative coordinate counts from the last column or row.
std::vector<Rect> OpaqueRuns(const std::vector<uint16_t>& pixels, int width, int height, int keyX, int keyY);

// The shape of a W x H dialog from its background's runs and cell size: the four corner
// cells of the picture at the window's corners, and two bands across the middle.
std::vector<Rect> DialogShape(const std::vector<Rect>& runs, int cellWidth, int cellHeight, int width, int height);

// Runs of a button strip with the mask in its fifth frame: shifted onto the first frame.
std::vector<Rect> MaskFromFifthFrame(const std::vector<Rect>& runs, int frameWidth, int frameHeight);

// Hit-test codes as the system numbers them.
enum HitCode {
  kHitDefault = -1,  // let the system answer
  kHitCaption = 2, kHitSysMenu = 3, kHitMaxButton = 9, kHitLeft = 10, kHitRight = 11, kHitTop = 12,
  kHitTopLeft = 13, kHitTopRight = 14, kHitBottom = 15, kHitBottomLeft = 16, kHitBottomRight = 17, kHitClose = 20,
};
constexpr int kStripMiss = -2;

struct HitFrame {
  int width = 0, height = 0;  // window size
  int border = 4, caption = 20;
  bool resizable = false, maximised = false;
};
// (x, y) relative to the window's top-left corner; stripCode is the title-button strip's answer.
int SkinHitTest(const HitFrame& f, int x, int y, int stripCode);

}  // namespace skin
