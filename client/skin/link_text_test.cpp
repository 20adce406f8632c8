#include "link_text.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

std::string Describe(const std::vector<TextPiece>& pieces) {
  std::string out;
  for (const TextPiece& p : pieces) {
    if (p.kind == TextPiece::kBreak) out += "|";
    else if (p.kind == TextPiece::kLink) out += "[" + p.text + "->" + p.address + "]";
    else out += "(" + p.text + ")";
  }
  return out;
}

TEST(LinkText, AnchorsBareLinksWordsAndBreaks) {
  const struct {
    const char* text;
    const char* pieces;
  } cases[] = {
      {"<A href=\"www.qorvan.com\">home</a> page", "[home->www.qorvan.com]( )(page)"},
      {"<a HREF=\"http://x.cn/a?b=1\">go</A>!", "[go->http://x.cn/a?b=1](!)"},
      {"see http://a.b/c, then", "(see )[http://a.b/c->http://a.b/c](, )(then)"},
      {"(www.a.com) x", "((www.a.com) )(x)"},  // a link starts a piece, not the middle of a word
      {"www.a.com)", "[www.a.com->www.a.com]())"},
      {"a\\nb\r\nc\n\rd", "(a)|(b)|(c)|(d)"},
      {"<A href=\"ftp://x\">f</a>", "(<A )(href=\"ftp://x\">f</a>)"},  // not a link opening
      {"<A href=\"www.x.com\">unclosed", "[unclosed->www.x.com]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.pieces, Describe(SplitLinkText(c.text))) << c.text;
}

TEST(LinkText, DoubleByteTextStaysTogetherAndEndsBareLinks) {
  // 请访问 www.qorvan.com 谢谢, in GBK.
  const std::string text = "\xC7\xEB\xB7\xC3www.qorvan.com\xD0\xBB";
  EXPECT_EQ("(\xC7\xEB)(\xB7\xC3)[www.qorvan.com->www.qorvan.com](\xD0\xBB)", Describe(SplitLinkText(text)));
  // A character whose second byte is a backslash, followed by "n": no line break.
  EXPECT_EQ("(\x90\x5c)(n)", Describe(SplitLinkText("\x90\x5cn")));
}

TEST(LinkText, AddressesAreBounded) {
  const std::string longLink = "http://" + std::string(600, 'a');
  std::vector<TextPiece> p = SplitLinkText(longLink);
  ASSERT_EQ(1u, p.size());
  EXPECT_EQ(256u, p[0].address.size());
  EXPECT_EQ(1023u, SplitLinkText(std::string(5000, 'x'))[0].text.size());  // the 1024-byte window text
}

int Fixed(const std::string& s) { return static_cast<int>(s.size()) * 6; }

TEST(LinkText, LayoutWrapsAtTheWidthAndStopsAtTheBottom) {
  // 10 characters per line of 60 pixels, lines 12 + 2 high, three lines fit in 40.
  LinkLayout l = LayoutLinkText(SplitLinkText("hello world www.ab.cd xyz"), Fixed, 12, 60, 40);
  ASSERT_EQ(4u, l.pieces.size());
  EXPECT_EQ("hello ", l.pieces[0].text);
  EXPECT_EQ(0, l.pieces[0].y);
  EXPECT_EQ("world ", l.pieces[1].text);
  EXPECT_EQ(14, l.pieces[1].y);
  EXPECT_TRUE(l.pieces[2].link);
  EXPECT_EQ(28, l.pieces[2].y);
  EXPECT_EQ(0, l.pieces[2].x);
  EXPECT_EQ(54, l.pieces[2].width);
  EXPECT_EQ("www.ab.cd", l.pieces[2].address);
  EXPECT_EQ(" ", l.pieces[3].text);  // "xyz" would start a fourth line, below the bottom

  // A word wider than the line is cut, not lost.
  l = LayoutLinkText(SplitLinkText("abcdefghijklmnop"), Fixed, 12, 60, 100);
  ASSERT_EQ(2u, l.pieces.size());
  EXPECT_EQ("abcdefghij", l.pieces[0].text);
  EXPECT_EQ("klmnop", l.pieces[1].text);
}

TEST(LinkText, OnlyHttpAndHttpsGoToTheSystem) {
  const struct {
    const char* address;
    const char* opened;
  } cases[] = {
      {"http://a.b/c", "http://a.b/c"},
      {"HTTPS://a.b", "HTTPS://a.b"},
      {"www.qorvan.com", "http://www.qorvan.com"},
      {"file:///c:/windows/system32/calc.exe", ""},
      {"c:\\windows\\notepad.exe", ""},
      {"javascript:alert(1)", ""},
      {"http://", ""},
      {"http://a b", ""},
      {"http://a\"b", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.opened, OpenableAddress(c.address)) << c.address;
}

}  // namespace
}  // namespace skin
