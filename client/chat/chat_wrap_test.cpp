#include "chat_wrap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs as text; an ASCII character is 6 pixels wide, any other byte (a stand-in for a Chinese
// character) 12; rows may break after a space or a "Chinese" byte.
struct Fixture {
  std::vector<std::string> runs;
  std::vector<chat::WrapRow> Wrap(int width) const {
    std::vector<size_t> lengths;
    for (const std::string& r : runs) lengths.push_back(r.size());
    return chat::WrapLine(
        lengths, width,
        [this](size_t run, size_t b, size_t e) {
          int w = 0;
          for (size_t i = b; i < e; ++i) w += static_cast<unsigned char>(runs[run][i]) < 0x80 ? 6 : 12;
          return w;
        },
        [this](size_t run, size_t i) { return runs[run][i] == ' ' || static_cast<unsigned char>(runs[run][i]) >= 0x80; });
  }
  // Rows as text with "|" between pieces of different runs.
  std::vector<std::string> Text(int width) const {
    std::vector<std::string> out;
    for (const chat::WrapRow& row : Wrap(width)) {
      std::string s;
      for (size_t k = 0; k < row.size(); ++k) {
        if (k) s += "|";
        s += runs[row[k].run].substr(row[k].begin, row[k].end - row[k].begin);
      }
      out.push_back(s);
    }
    return out;
  }
};

TEST(ChatWrap, RowsBreakAfterSpacesElseAnywhereAndRunsGoOnInTheNextRow) {
  struct Case {
    std::vector<std::string> runs;
    int width;
    std::vector<std::string> rows;
  } cases[] = {
      {{"[Ann] ", "hello"}, 200, {"[Ann] |hello"}},
      {{"one two three"}, 60, {"one two ", "three"}},           // 10 characters fit: break after "two "
      {{"abcdefghijkl"}, 36, {"abcdef", "ghijkl"}},              // no space: exactly what fits
      {{"[Ann] ", "hello world"}, 60, {"[Ann] ", "hello ", "world"}},  // a word moves down whole
      {{"[Ann] ", "\x81\x82\x83\x84"}, 60, {"[Ann] |\x81\x82", "\x83\x84"}},  // Chinese fills the row
      {{"[Ann]", "abc"}, 36, {"[Ann]|a", "bc"}},  // no break anywhere: cut where the row is full
      {{"\x81\x82\x83\x84\x85"}, 30, {"\x81\x82", "\x83\x84", "\x85"}},
      {{"\x81", "a"}, 5, {"\x81", "a"}},
      {{"abcdefgh"}, 24, {"abcd", "efgh"}},  // each wider than the area: one per row, none lost
      {{"", "ab", ""}, 100, {"ab"}},
      {{}, 100, {""}},
  };
  for (const Case& c : cases) {
    Fixture f{c.runs};
    EXPECT_EQ(f.Text(c.width), c.rows) << "width " << c.width << " first run " << (c.runs.empty() ? "" : c.runs[0]);
  }
}

TEST(ChatWrap, PiecesStartWhereTheRowsTextEnds) {
  Fixture f{{"ab ", "cd", "efgh"}};
  auto rows = f.Wrap(48);  // 8 characters a row; "cd" ends at no break, so "efgh" is cut
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].x, 0);
  EXPECT_EQ(rows[0][1].x, 18);
  EXPECT_EQ(rows[0][2].x, 30);
  EXPECT_EQ(rows[1][0].x, 0);
  EXPECT_EQ(rows[1][0].begin, 3u);  // "efgh" broke after "efg": 18 + 12 + 18 = 48
}

}  // namespace
