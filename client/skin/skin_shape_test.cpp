#include "skin_shape.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

bool Covers(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// A 90 x 60 background: magenta with a solid panel whose corners are cut by 3-pixel steps.
std::vector<uint16_t> Background() {
  std::vector<uint16_t> px(90 * 60, To565(0xFF00FF));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 90; ++x) {
      const bool corner = (x < 3 || x >= 87) && (y < 3 || y >= 57);
      if (!corner) px[y * 90 + x] = To565(0x1E5B3A);
    }
  return px;
}

TEST(SkinShape, RunsLeaveOutTheKeyPixelsColour) {
  std::vector<Rect> runs = OpaqueRuns(Background(), 90, 60, 0, 0);
  EXPECT_FALSE(Covers(runs, 0, 0));
  EXPECT_FALSE(Covers(runs, 89, 59));
  EXPECT_TRUE(Covers(runs, 3, 0));
  EXPECT_TRUE(Covers(runs, 45, 30));
  EXPECT_EQ(3u + 54 + 3, runs.size());  // one run per row
  // Key from the last column and row: the same colour here.
  EXPECT_EQ(runs.size(), OpaqueRuns(Background(), 90, 60, -1, -1).size());
  // Key taken from an opaque pixel: the magenta corners are what is left.
  EXPECT_TRUE(Covers(OpaqueRuns(Background(), 90, 60, 45, 30), 0, 0));
}

TEST(SkinShape, A400By300DialogKeepsTheCornersOfA90By60Background) {
  std::vector<Rect> runs = OpaqueRuns(Background(), 90, 60, 0, 0);
  std::vector<Rect> shape = DialogShape(runs, 30, 20, 400, 300);
  EXPECT_FALSE(Covers(shape, 0, 0));
  EXPECT_FALSE(Covers(shape, 2, 2));
  EXPECT_TRUE(Covers(shape, 3, 0));
  EXPECT_FALSE(Covers(shape, 0, 299));
  EXPECT_TRUE(Covers(shape, 0, 296));
  // The right-hand cells sit one pixel right of the grid: (W - cw + 1).
  EXPECT_FALSE(Covers(shape, 399, 0));
  EXPECT_TRUE(Covers(shape, 399 - 3, 0));
  EXPECT_FALSE(Covers(shape, 399, 299));
  // Solid everywhere else.
  for (int x = 0; x < 400; x += 7)
    for (int y = 0; y < 300; y += 7) {
      const bool nearCorner = (x < 3 || x >= 397) && (y < 3 || y >= 297);
      if (!nearCorner) {
        EXPECT_TRUE(Covers(shape, x, y)) << x << "," << y;
      }
    }
}

TEST(SkinShape, ButtonMaskComesFromTheFifthFrame) {
  // Five 4 x 2 frames; the fifth has one opaque pixel at (1, 1); the key is the last pixel.
  std::vector<uint16_t> px(20 * 2, 1);
  for (int x = 16; x < 20; ++x) px[x] = px[20 + x] = 7;
  px[20 + 17] = 1;
  std::vector<Rect> mask = MaskFromFifthFrame(OpaqueRuns(px, 20, 2, -1, -1), 4, 2);
  EXPECT_TRUE(Covers(mask, 1, 1));
  EXPECT_FALSE(Covers(mask, 0, 0));
  EXPECT_FALSE(Covers(mask, 2, 1));
  for (const Rect& r : mask) EXPECT_LE(r.right, 4);
}

TEST(SkinShape, HitTestOrder) {
  HitFrame f;
  f.width = 300, f.height = 200, f.border = 4, f.caption = 20;
  const struct {
    bool resizable, maximised;
    int x, y, strip, expected;
  } cases[] = {
      {false, false, 1, 1, kStripMiss, kHitCaption},
      {false, false, 150, 10, kStripMiss, kHitCaption},
      {false, false, 150, 100, kStripMiss, kHitDefault},
      {false, false, 280, 5, kHitClose, kHitClose},
      {false, false, 1, 100, kStripMiss, kHitDefault},
      {true, false, 1, 1, kStripMiss, kHitTopLeft},
      {true, false, 10, 2, kStripMiss, kHitTopLeft},
      {true, false, 1, 199, kStripMiss, kHitBottomLeft},
      {true, false, 298, 10, kStripMiss, kHitTopRight},
      {true, false, 290, 198, kStripMiss, kHitBottomRight},
      {true, false, 2, 100, kStripMiss, kHitLeft},
      {true, false, 297, 100, kStripMiss, kHitRight},
      {true, false, 150, 3, kStripMiss, kHitTop},
      {true, false, 150, 197, kStripMiss, kHitBottom},
      {true, false, 10, 10, kStripMiss, kHitSysMenu},
      {true, false, 298, 2, kHitClose, kHitTopRight},  // the edges come before the strip
      {true, true, 1, 1, kStripMiss, kHitCaption},      // maximised: no sizing
  };
  for (const auto& c : cases) {
    f.resizable = c.resizable;
    f.maximised = c.maximised;
    EXPECT_EQ(c.expected, SkinHitTest(f, c.x, c.y, c.strip)) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace skin
