// The notice window's title, its size from the server's layout values and its frame.
#include "web_tip_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "case_name.h"

namespace {

using webtip::Box;
using webtip::Size;

const std::string kTip = "\xCE\xC2\xDC\xB0\xCC\xE1\xCA\xBE";  // 温馨提示 in GBK
const std::string kWeekly = "\xB1\xBE\xD6\xDC\xBB\xEE\xB6\xAF";  // 本周活动

TEST(WebTipTitle, ATextIsAppendedToTheBaseTitleAndAnEmptyOneKeepsTheTitle) {
  EXPECT_EQ(kTip, webtip::kBaseTitle);
  EXPECT_EQ(kTip + " - " + kWeekly, webtip::TitleFor(kTip, kWeekly));
  // The base is always the start: a second notice does not stack on the first one's title.
  EXPECT_EQ(kTip + " - two", webtip::TitleFor(kTip + " - one", "two"));
  EXPECT_EQ(kTip + " - one", webtip::TitleFor(kTip + " - one", ""));
  EXPECT_EQ(kTip, webtip::TitleFor(kTip, ""));
}

struct SizeCase {
  std::string name;
  int width, height;
  Size workArea, expected;
};
class WebTipSize : public ::testing::TestWithParam<SizeCase> {};
TEST_P(WebTipSize, ServerValuesAreKeptWithinTheMinimumAndTheWorkArea) {
  const SizeCase& c = GetParam();
  const Size s = webtip::ClampSize(c.width, c.height, c.workArea);
  EXPECT_EQ(c.expected.width, s.width);
  EXPECT_EQ(c.expected.height, s.height);
}
const Size kScreen{1024, 738};
INSTANTIATE_TEST_SUITE_P(
    Cases, WebTipSize,
    ::testing::Values(SizeCase{"as given", 500, 360, kScreen, {500, 360}},
                      SizeCase{"zero takes the default", 0, 0, kScreen, {420, 320}},
                      SizeCase{"negative takes the default", -1, -2147483647 - 1, kScreen, {420, 320}},
                      SizeCase{"one value missing", 640, 0, kScreen, {640, 320}},
                      SizeCase{"too small grows to the minimum", 10, 1, kScreen, {200, 120}},
                      SizeCase{"minimum exactly", 200, 120, kScreen, {200, 120}},
                      SizeCase{"larger than the screen", 5000, 2147483647, kScreen, {1024, 738}},
                      SizeCase{"work area exactly", 1024, 738, kScreen, {1024, 738}},
                      SizeCase{"work area smaller than the minimum", 300, 300, Size{150, 100}, {150, 100}},
                      SizeCase{"no work area known", 3000, 50, Size{0, 0}, {3000, 120}}),
    NamedCase());

// Pieces as the resource library draws them: 8-pixel borders, a 30-pixel title bar.
webtip::Pieces Drawn() {
  webtip::Pieces p;
  p.titleLeft = {8, 30};
  p.titleMiddle = {16, 30};
  p.titleRight = {8, 30};
  p.left = {8, 16};
  p.right = {8, 16};
  p.bottom = {16, 8};
  p.bottomLeft = {8, 8};
  p.bottomRight = {8, 8};
  p.close = {20, 20};
  p.closeHot = {20, 20};
  return p;
}

TEST(WebTipFrame, PiecesAndBrowserCoverTheWindowOnceEach) {
  for (const Size window : {Size{420, 320}, Size{200, 120}, Size{1024, 738}, Size{201, 121}}) {
    const webtip::FrameLayout f = webtip::LayOutFrame(Drawn(), window);
    const std::vector<Box> boxes = {f.titleLeft, f.titleMiddle, f.titleRight, f.left,  f.right,
                                    f.bottom,    f.bottomLeft,  f.bottomRight, f.browser};
    std::vector<int> cover(window.width * window.height, 0);
    for (const Box& b : boxes)
      for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
          ASSERT_TRUE(x >= 0 && y >= 0 && x < window.width && y < window.height) << x << "," << y;
          ++cover[y * window.width + x];
        }
    for (int i = 0; i < window.width * window.height; ++i)
      ASSERT_EQ(1, cover[i]) << "pixel " << i % window.width << "," << i / window.width << " of " << window.width
                             << "x" << window.height;
  }
}

TEST(WebTipFrame, BrowserSitsInsideTheMarginsAndTheCloseButtonInTheTitleBar) {
  const webtip::FrameLayout f = webtip::LayOutFrame(Drawn(), Size{420, 320});
  EXPECT_EQ(8, f.browser.left);
  EXPECT_EQ(30, f.browser.top);
  EXPECT_EQ(412, f.browser.right);
  EXPECT_EQ(312, f.browser.bottom);
  EXPECT_EQ((Box{392, 5, 412, 25}.left), f.close.left);
  EXPECT_EQ(5, f.close.top);
  EXPECT_EQ(412, f.close.right);
  EXPECT_EQ(25, f.close.bottom);
  // Wider side pieces move the margins with them.
  webtip::Pieces wide = Drawn();
  wide.titleLeft = {12, 34};
  wide.titleMiddle = {16, 34};
  wide.right = {10, 16};
  wide.bottom = {16, 6};
  const webtip::FrameLayout g = webtip::LayOutFrame(wide, Size{300, 200});
  EXPECT_EQ(12, g.browser.left);
  EXPECT_EQ(34, g.browser.top);
  EXPECT_EQ(290, g.browser.right);
  EXPECT_EQ(194, g.browser.bottom);
}

TEST(WebTipFrame, AWindowSmallerThanItsFrameGivesEmptyBoxesNeverInvertedOnes) {
  const webtip::FrameLayout f = webtip::LayOutFrame(Drawn(), Size{10, 20});
  for (const Box& b : {f.titleMiddle, f.left, f.right, f.bottom, f.browser}) {
    EXPECT_GE(b.Width(), 0);
    EXPECT_GE(b.Height(), 0);
  }
  EXPECT_EQ(0, f.browser.Width());
  EXPECT_EQ(0, f.browser.Height());
}

TEST(WebTipTitle, IsCentredOverTheWindow) {
  EXPECT_EQ(160, webtip::TitleLeft(420, 100));
  EXPECT_EQ(-40, webtip::TitleLeft(200, 280));
}

}  // namespace
