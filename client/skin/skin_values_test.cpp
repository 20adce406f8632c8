#include "skin_values.h"

#include <gtest/gtest.h>

#include <map>

#include "skin_lookup.h"

namespace skin {
namespace {

TEST(SkinValues, ColourForms) {
  const struct {
    const char* text;
    Colour expected;
  } cases[] = {
      {"255,0,0", MakeColour(255, 0, 0)}, {"FF0000", MakeColour(255, 0, 0)}, {"0", 0},
      {"0,128,255", 0xFF8000},           {"00FF80", 0x80FF00},              {"7", 7},
      {"ffffff", 0xFFFFFF},              {"12,34", MakeColour(12, 34, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, ParseColour(c.text, 0x123456)) << c.text;
  EXPECT_EQ(0x123456u, ParseColour("", 0x123456));
}

TEST(SkinValues, PairsWithAndWithoutComma) {
  int a = 1, b = 2;
  ParsePair("30,40", &a, &b);
  EXPECT_EQ(30, a);
  EXPECT_EQ(40, b);
  ParsePair("7", &a, &b);  // only the first
  EXPECT_EQ(7, a);
  EXPECT_EQ(40, b);
  ParsePair("", &a, &b);
  EXPECT_EQ(7, a);
  EXPECT_EQ(40, b);
}

TEST(SkinValues, ImageReferences) {
  ImageRef plain = ParseImageRef("dlgbutton.bmp");
  EXPECT_EQ("dlgbutton.bmp", plain.file);
  EXPECT_FALSE(plain.fiveFrames);
  ImageRef strip = ParseImageRef("5,  btn5.bmp");
  EXPECT_EQ("btn5.bmp", strip.file);
  EXPECT_TRUE(strip.fiveFrames);
  EXPECT_TRUE(ParseImageRef(",x.bmp").fiveFrames);
}

TEST(SkinValues, OverlongValuesAreCutAtTheirBufferAndNeverSplitACharacter) {
  EXPECT_EQ(63u, Bounded(std::string(500, 'x'), 64).size());
  EXPECT_EQ("abc", Bounded("abc", 4));
  EXPECT_EQ("ab", Bounded("abcd", 3));
  // "\xD6\xD0" is one GBK character: a cut inside it drops the whole character.
  EXPECT_EQ("a", Bounded("a\xD6\xD0z", 3));
  EXPECT_EQ("a\xD6\xD0", Bounded("a\xD6\xD0z", 4));
  // A colour longer than its 64-byte buffer is read from the first 63 bytes only.
  EXPECT_EQ(MakeColour(1, 2, 3), ParseColour("1,2,3" + std::string(300, ' ') + ",9", 0));
  ImageRef longName = ParseImageRef(std::string(1000, 'n') + ".bmp");
  EXPECT_EQ(259u, longName.file.size());
}

class TableProfile : public SkinProfile {
 public:
  std::map<std::pair<std::string, std::string>, std::string> values;
  std::string ReadString(const std::string& section, const std::string& key, size_t capacity) const override {
    auto it = values.find({section, key});
    return it == values.end() ? "" : Bounded(it->second, capacity);
  }
};

TEST(SkinKeys, StringsTakeOwnSectionThenCommonThenDefault) {
  TableProfile p;
  SkinKeys keys(&p, "MsgBox");
  EXPECT_EQ("QVDLG_MsgBox", keys.Section());
  EXPECT_EQ("dialogBK.jpg", keys.String("backgrdbmp", "dialogBK.jpg"));
  p.values[{"QVDLG", "backgrdbmp"}] = "common.jpg";
  EXPECT_EQ("common.jpg", keys.String("backgrdbmp", "dialogBK.jpg"));
  p.values[{"QVDLG_MsgBox", "backgrdbmp"}] = "own.jpg";
  EXPECT_EQ("own.jpg", keys.String("backgrdbmp", "dialogBK.jpg"));
  EXPECT_EQ("common.jpg", keys.CommonString("backgrdbmp", "x"));
  p.values[{"QVDLG", "Icon"}] = "common.ico";
  EXPECT_EQ("", keys.OwnString("Icon", ""));  // own-section keys never read the common one
}

TEST(SkinKeys, IntegersAndColoursTakeOwnSectionOverCommonOverDefault) {
  TableProfile p;
  SkinKeys keys(&p, "About");
  EXPECT_EQ(4, keys.Int("BorderWidth", 4));
  EXPECT_EQ(0xFFFFFFu, keys.ColourValue("titlecolor", 0xFFFFFF));
  p.values[{"QVDLG", "BorderWidth"}] = "6";
  p.values[{"QVDLG", "titlecolor"}] = "0,0,255";
  EXPECT_EQ(6, keys.Int("BorderWidth", 4));
  EXPECT_EQ(MakeColour(0, 0, 255), keys.ColourValue("titlecolor", 0xFFFFFF));
  p.values[{"QVDLG_About", "BorderWidth"}] = "9";
  p.values[{"QVDLG_About", "titlecolor"}] = "00FF00";
  EXPECT_EQ(9, keys.Int("BorderWidth", 4));
  EXPECT_EQ(MakeColour(0, 255, 0), keys.ColourValue("titlecolor", 0xFFFFFF));
  p.values[{"QVDLG_About", "Resize"}] = "junk";
  EXPECT_EQ(0, keys.OwnInt("Resize", 1));  // present but no digits: 0, as the profile functions read it
  p.values[{"QVDLG_About", "Resize"}] = "0x10";
  EXPECT_EQ(16, keys.OwnInt("Resize", 1));
}

TEST(SkinKeys, NoSkinNameReadsNothing) {
  TableProfile p;
  p.values[{"QVDLG", "BorderWidth"}] = "6";
  SkinKeys keys(&p, "");
  EXPECT_FALSE(keys.Skinned());
  EXPECT_EQ("", keys.Section());
}

TEST(SkinKeys, SectionNameIsBoundedToItsBuffer) {
  TableProfile p;
  SkinKeys keys(&p, std::string(1000, 'w'));
  EXPECT_EQ(255u, keys.Section().size());
  EXPECT_EQ(0u, keys.Section().find("QVDLG_"));
}

}  // namespace
}  // namespace skin
