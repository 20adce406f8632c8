#include "od_blend_remap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace od {
namespace {

constexpr uint32_t kCream = 0xF6EFDB, kInk = 0x202020, kWhite = 0xFFFFFF, kBlue = 0x3399FF;
constexpr uint32_t kJade = 0x3C9A66, kGold = 0xF6D77A, kRed = 0xFF0000;

// A text pixel smoothed halfway between cream and ink.
uint32_t Half(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) out |= ((((a >> s) & 0xFF) + ((b >> s) & 0xFF) + 1) / 2) << s;
  return out;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
  for (int s = 0; s <= 16; s += 8)
    if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

// The edit's two looks at once: its text on its background, and the selection the system drew
// in its highlight colours; each goes to the skin's colours by the blend it is part of.
TEST(RemapBlends, TextAndSelectionTakeTheSkinsColoursBlendForBlend) {
  std::vector<uint32_t> px = {kCream, kInk, Half(kCream, kInk), kBlue, kWhite, Half(kBlue, kWhite), kRed};
  const std::vector<BlendRemap> remaps = {{kCream, kInk, kCream, kInk}, {kBlue, kWhite, kJade, kGold}};
  RemapBlends(px.data(), px.size(), remaps);
  EXPECT_EQ(kCream, px[0]);
  EXPECT_EQ(kInk, px[1]);
  EXPECT_TRUE(Near(Half(kCream, kInk), px[2]));
  EXPECT_EQ(kJade, px[3]);
  EXPECT_EQ(kGold, px[4]);
  EXPECT_TRUE(Near(Half(kJade, kGold), px[5])) << std::hex << px[5];
  EXPECT_EQ(kRed, px[6]);  // part of neither: a border, a picture
}

TEST(RemapBlends, APictureUnderTheTextReplacesThePaperPixelByPixel) {
  const std::vector<uint32_t> picture = {0x102030, 0x405060, 0x708090};
  std::vector<uint32_t> px = {kCream, kInk, Half(kCream, kInk)};
  BlendRemap r{kCream, kInk, 0, kInk};
  r.newPapers = picture.data();
  RemapBlends(px.data(), px.size(), {r});
  EXPECT_EQ(picture[0], px[0]);
  EXPECT_EQ(kInk, px[1]);  // full ink stays ink whatever lies under it
  EXPECT_TRUE(Near(Half(picture[2], kInk), px[2])) << std::hex << px[2];
}

// Whatever the system's selection colours, the markers' blends and theirs stay apart, so a
// paper the same as the selection's text colour is no longer taken for selected text.
TEST(ChooseMarkers, KeepClearOfTheSelectionColours) {
  const uint32_t pairs[][2] = {{0x3399FF, 0xFFFFFF}, {0x0A246A, 0xFFFFFF}, {0xFF00FF, 0x00FF00}, {0x000000, 0xFFFFFF},
                               {0x808080, 0x808080}};
  for (const auto& p : pairs) {
    const MarkerPair m = ChooseMarkers(p[0], p[1]);
    std::vector<uint32_t> px;
    for (int i = 0; i <= 8; ++i) px.push_back(Half(i < 4 ? m.paper : m.ink, i % 2 ? m.paper : m.ink));
    px.push_back(m.paper);
    px.push_back(m.ink);
    std::vector<uint32_t> mapped = px;
    RemapBlends(mapped.data(), mapped.size(), {{m.paper, m.ink, kCream, kInk}, {p[0], p[1], kJade, kGold}});
    EXPECT_EQ(kCream, mapped[mapped.size() - 2]) << std::hex << p[0] << " " << p[1];
    EXPECT_EQ(kInk, mapped.back());
    for (uint32_t c : mapped) EXPECT_NE(kJade, c);
  }
}

TEST(RemapBlends, EdgeCases) {
  // Paper and ink alike: the paper still maps; the high byte of a pixel is ignored.
  std::vector<uint32_t> px = {0xFF000000 | kCream, 0x000000};
  RemapBlends(px.data(), px.size(), {{kCream, kCream, kJade, kGold}});
  EXPECT_EQ(kJade, px[0]);
  EXPECT_EQ(0u, px[1]);
  // Within the tolerance of the line, not beyond it.
  px = {kCream - 0x0A0A0A, kCream - 0x303030 + 0x300000};
  RemapBlends(px.data(), px.size(), {{kCream, kInk, kJade, kGold}}, 24);
  EXPECT_NE(kCream - 0x0A0A0A, px[0]);
  EXPECT_EQ(kCream - 0x303030 + 0x300000, px[1]);
  // Nothing to do.
  RemapBlends(nullptr, 0, {{kCream, kInk, kJade, kGold}});
  px = {kCream};
  RemapBlends(px.data(), px.size(), {});
  EXPECT_EQ(kCream, px[0]);
}

}  // namespace
}  // namespace od
