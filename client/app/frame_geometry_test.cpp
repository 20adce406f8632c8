#include "frame_geometry.h"

#include <gtest/gtest.h>

namespace {

const FrameSize kSizes[] = {{1024, 768}, {1536, 1138}, {2048, 1508}};

TEST(FrameGeometry, DesignValuesScaleWithTruncation) {
  const struct {
    int value, width, height, x, y;
  } cases[] = {
      {1000, 1536, 1138, 1500, 1481},  // x 1000 -> 1500
      {700, 1536, 1138, 1050, 1037},   // y 700 -> 1037 (1037.2)
      {1000, 1024, 768, 1000, 1000},   // the design size is the identity
      {767, 2048, 1508, 1534, 1506},   // 1506.03
      {-7, 1536, 1138, -10, -10},      // toward zero: -10.5 and -10.37
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.x, ScaleX(c.value, c.width)) << c.value << " at " << c.width;
    EXPECT_EQ(c.y, ScaleY(c.value, c.height)) << c.value << " at " << c.height;
  }
  EXPECT_EQ((LayoutRect{1500, 1037, 1536, 1138}), ScaleRect(LayoutRect{1000, 700, 1024, 768}, FrameSize{1536, 1138}));
}

ThemeLayout Layout() {
  ThemeLayout l;
  l.rcBrowser = LayoutRect{3, 28, 1024, 768};
  l.rcCaption = LayoutRect{0, 0, 1024, 28};
  l.rcMainButton[1] = LayoutRect{930, 4, 952, 24};
  l.rcChatDlg = LayoutRect{700, 400, 1020, 760};
  l.rcNewAd = LayoutRect{10, 700, 300, 760};
  return l;
}

TEST(FrameGeometry, GameWindowKeepsItsUnscaledCornerAtEverySize) {
  for (FrameSize size : kSizes) {
    const FrameLayout f = ComputeFrameLayout(Layout(), size);
    EXPECT_EQ((LayoutRect{3, 28, 3 + size.width, size.height}), f.gameWindow) << size.width;
    EXPECT_EQ((LayoutRect{0, 0, size.width, size.height - 28}), f.pane) << size.width;
  }
}

TEST(FrameGeometry, ButtonsChatAndAdvertFollowTheFrame) {
  const FrameLayout f = ComputeFrameLayout(Layout(), FrameSize{1536, 1138});
  EXPECT_EQ((LayoutRect{1395, 5, 1428, 35}), f.buttons[1]);
  EXPECT_EQ((LayoutRect{1050, 592, 1530, 1126}), f.chatPane);
  EXPECT_EQ((LayoutRect{15, 1037, 450, 1126}), f.advert);
  const FrameLayout small = ComputeFrameLayout(Layout(), FrameSize{1024, 768});
  EXPECT_EQ(Layout().rcMainButton[1], small.buttons[1]);
}

TEST(FrameGeometry, CaptionTextMovesDownOnWideFrames) {
  EXPECT_EQ((LayoutRect{0, 0, 1024, 28}), CaptionTextRect(Layout(), 1024));
  EXPECT_EQ((LayoutRect{0, 5, 1024, 33}), CaptionTextRect(Layout(), 1025));
}

TEST(FrameGeometry, HitTestDragsAboveTheCaptionBottom) {
  const ThemeLayout l = Layout();
  EXPECT_EQ(FrameHit::SystemMenu, HitTestFrame(0, 0, l));
  EXPECT_EQ(FrameHit::SystemMenu, HitTestFrame(19, 27, l));
  EXPECT_EQ(FrameHit::Caption, HitTestFrame(20, 27, l));
  EXPECT_EQ(FrameHit::Caption, HitTestFrame(1000, 5, l));
  EXPECT_EQ(FrameHit::Default, HitTestFrame(500, 28, l));
  EXPECT_EQ(FrameHit::Default, HitTestFrame(5, 300, l));
}

TEST(FrameGeometry, SizeToggleGoesUpToTheScreenAndBack) {
  const struct {
    int frameWidth, screenHeight;
    FrameSize target;
    bool toLarge;
  } cases[] = {
      {1024, 900, {1024, 768}, true},    // same width: the toggle does nothing further
      {1024, 1137, {1024, 768}, true},
      {1024, 1138, {1536, 1138}, true},
      {1024, 1600, {2048, 1508}, true},
      {1536, 1200, {1024, 768}, false},
      {2048, 1600, {1024, 768}, false},
  };
  for (const auto& c : cases) {
    const SizeToggle t = NextFrameSize(c.frameWidth, c.screenHeight);
    EXPECT_EQ(c.target.width, t.target.width) << c.frameWidth << " on " << c.screenHeight;
    EXPECT_EQ(c.target.height, t.target.height);
    EXPECT_EQ(c.toLarge, t.toLarge);
  }
}

}  // namespace
