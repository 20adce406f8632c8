#include "table_notices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "case_name.h"
#include "msg_header.h"
#include "wire_text.h"

using namespace notice;

namespace {

struct Bytes {
  std::vector<uint8_t> b;
  Bytes& le32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& le16(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Bytes& text(const std::string& s, bool terminate = true) {
    b.insert(b.end(), s.begin(), s.end());
    if (terminate) b.push_back(0);
    return *this;
  }
  Bytes& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Bytes& field(const std::string& s, size_t width) {
    std::vector<uint8_t> f(width, 0);
    std::memcpy(f.data(), s.data(), s.size() < width ? s.size() : width);
    b.insert(b.end(), f.begin(), f.end());
    return *this;
  }
};

// The 28-byte head of 0x225.
Bytes ServerHead(int32_t source, int32_t link, uint32_t cpOffset, int32_t close = 0, int32_t end = 0) {
  Bytes x;
  x.le32(static_cast<uint32_t>(source)).le32(1).le32(2).le32(static_cast<uint32_t>(link));
  x.le32(static_cast<uint32_t>(close)).le32(static_cast<uint32_t>(end)).le32(cpOffset);
  return x;
}

}  // namespace

TEST(BoundedText, EndsAtTerminatorWidthOrBody) {
  const uint8_t b[] = {'a', 'b', 0, 'c', 'd', 'e'};
  EXPECT_EQ("ab", BoundedText(b, sizeof b, 0));
  EXPECT_EQ("cde", BoundedText(b, sizeof b, 3));     // unterminated: the body's end
  EXPECT_EQ("cd", BoundedText(b, sizeof b, 3, 2));   // the field's width
  EXPECT_EQ("", BoundedText(b, sizeof b, 6));
  EXPECT_EQ("", BoundedText(b, sizeof b, 600));
  EXPECT_EQ("cde", BoundedText(b, sizeof b, 3, 500));  // a width beyond the body
}

TEST(SameName, FoldsAsciiLettersButNeverTheSecondByteOfAGbkCharacter) {
  EXPECT_TRUE(SameName("Player01", "pLAYER01"));
  EXPECT_FALSE(SameName("Player01", "Player0"));
  // "\x81\x41" and "\x81\x61" are two different GBK characters whose second bytes are 'A' and 'a'.
  EXPECT_FALSE(SameName("\x81\x41", "\x81\x61"));
  EXPECT_TRUE(SameName("\xd5\xc5\xc8\xfd" "Ab", "\xd5\xc5\xc8\xfd" "aB"));
}

TEST(ServerText, TextLinkAndCodePageWhereTheOffsetSays) {
  Bytes x = ServerHead(0, 0, 16, 1, 1);
  x.text("hello").text("http://a/").le32(950);
  auto d = DecodeServerText(x.b.data(), x.b.size());
  ASSERT_TRUE(d) << d.error;
  EXPECT_EQ(0, d.value.source);
  EXPECT_EQ(1u, d.value.style);
  EXPECT_EQ(2, d.value.expectedResult);
  EXPECT_EQ(0, d.value.linkWord);
  EXPECT_EQ(1, d.value.closeWord);
  EXPECT_EQ(1, d.value.endWord);
  EXPECT_EQ("hello", d.value.text);
  EXPECT_EQ("http://a/", d.value.link);
  EXPECT_EQ(950u, d.value.codePage);
}

struct ServerCase {
  std::string name;
  std::vector<uint8_t> body;
  bool ok;
  std::string text, link;
  unsigned codePage;
};

class ServerTexts : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerTexts, DecodeInsideTheBody) {
  const ServerCase& c = GetParam();
  auto d = DecodeServerText(c.body.data(), c.body.size());
  ASSERT_EQ(c.ok, static_cast<bool>(d)) << (d.error ? d.error : "");
  if (!c.ok) return;
  EXPECT_EQ(c.text, d.value.text);
  EXPECT_EQ(c.link, d.value.link);
  EXPECT_EQ(c.codePage, d.value.codePage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerTexts,
    ::testing::Values(
        ServerCase{"source -1: the link at 28", ServerHead(-1, 0, 99).text("http://x/").b, true, "", "http://x/", 936},
        ServerCase{"language number: no text, link at 28", ServerHead(7, 0, 99).text("http://y/").b, true, "",
                   "http://y/", 936},
        ServerCase{"unterminated text: no link", ServerHead(0, 0, 99).text("abc", false).b, true, "abc", "", 936},
        ServerCase{"unterminated link", ServerHead(0, 0, 99).text("t").text("http://z", false).b, true, "t",
                   "http://z", 936},
        ServerCase{"code page word cut by the body end", ServerHead(0, -1, 2).text("t").zeros(3).b, true, "t", "",
                   936},
        ServerCase{"code page offset near 4 GB", ServerHead(0, -1, 0xFFFFFFFC).text("t").zeros(8).b, true, "t", "",
                   936},
        ServerCase{"code page right at the end", ServerHead(0, -1, 3).text("t").text("").le32(65001).b, true, "t", "", 65001},
        ServerCase{"head only", ServerHead(0, -1, 0).b, true, "", "", 936},
        ServerCase{"27 bytes", std::vector<uint8_t>(27, 0), false, "", "", 0},
        ServerCase{"empty", std::vector<uint8_t>(), false, "", "", 0}),
    NamedCase());

TEST(Question, BareHeadIsNotAskedAndTextsAreBounded) {
  Bytes bare;
  bare.le32(8).le32(4).le32(5).le32(1);
  auto d = DecodeQuestion(bare.b.data(), bare.b.size());
  ASSERT_TRUE(d);
  EXPECT_FALSE(d.value.hasText);
  EXPECT_EQ(8u, d.value.number);
  EXPECT_EQ(4u, d.value.style);
  EXPECT_EQ(5, d.value.param);
  EXPECT_TRUE(d.value.wantsInput);

  Bytes asked = bare;
  asked.text("name?", false);
  d = DecodeQuestion(asked.b.data(), asked.b.size());
  ASSERT_TRUE(d);
  EXPECT_TRUE(d.value.hasText);
  EXPECT_EQ("name?", d.value.text);
  EXPECT_FALSE(DecodeQuestion(asked.b.data(), 15));
}

TEST(Answers, QuestionAnswerCarriesTheTextOnlyWhenAskedAndNotEmpty) {
  std::vector<uint8_t> m = BuildQuestionAnswer(7, 6, true, "abc");
  ASSERT_EQ(12u + 12u, m.size());
  EXPECT_EQ(0x80000230u, ReadLe32(m.data()));
  EXPECT_EQ(12u, ReadLe32(m.data() + 4));
  EXPECT_EQ(0u, ReadLe32(m.data() + 8));
  EXPECT_EQ(7u, ReadLe32(m.data() + 12));
  EXPECT_EQ(6u, ReadLe32(m.data() + 16));
  EXPECT_EQ(0, std::memcmp(m.data() + 20, "abc", 4));
  EXPECT_EQ(20u, BuildQuestionAnswer(7, 6, true, "").size());
  EXPECT_EQ(20u, BuildQuestionAnswer(7, 6, false, "abc").size());
}

TEST(Answers, LocalAddressInNetworkOrderAndThePortInTheLowHalf) {
  const uint8_t a[4] = {127, 0, 0, 1};
  std::vector<uint8_t> m = BuildAddressAnswer(a, 0x1F90);  // port 8080
  ASSERT_EQ(20u, m.size());
  EXPECT_EQ(0x80000231u, ReadLe32(m.data()));
  EXPECT_EQ(std::vector<uint8_t>({127, 0, 0, 1, 0x1F, 0x90, 0, 0}), std::vector<uint8_t>(m.begin() + 12, m.end()));
}

TEST(Notices, ShortBodiesFailAndNamesStopAtTwentyBytes) {
  const std::string longName(40, 'n');
  Bytes name;
  name.text(longName, false);
  auto n = DecodePlayerName(name.b.data(), name.b.size());
  ASSERT_TRUE(n);
  EXPECT_EQ(std::string(20, 'n'), n.value);
  EXPECT_FALSE(DecodePlayerName(nullptr, 0));

  Bytes q;
  q.le32(0);
  EXPECT_TRUE(DecodeQuitFlag(q.b.data(), 4));
  EXPECT_FALSE(DecodeQuitFlag(q.b.data(), 3));

  Bytes box;
  box.le32(29941).le32(0x40).le32(3).text("x", false);
  auto b = DecodeBoxRequest(box.b.data(), box.b.size());
  ASSERT_TRUE(b);
  EXPECT_EQ(29941u, b.value.stringId);
  EXPECT_EQ("x", b.value.text);
  EXPECT_FALSE(DecodeBoxRequest(box.b.data(), 11));

  Bytes t;
  t.le16(2).le16(0x0302).text(longName, false);
  auto tr = DecodeTrustee(t.b.data(), t.b.size());
  ASSERT_TRUE(tr);
  EXPECT_EQ(2, tr.value.state);
  EXPECT_EQ(2, tr.value.detailLow());
  EXPECT_EQ(3, tr.value.detailHigh());
  EXPECT_EQ(std::string(20, 'n'), tr.value.name);
  EXPECT_FALSE(DecodeTrustee(t.b.data(), 3));
}

TEST(Notices, PopupNeedsItsWholeLayoutAndKeepsItsTextsInTheirFields) {
  Bytes p;
  p.field("title", 128).b.resize(128 + 512, 'u');  // an address without terminator
  p.le32(300).le32(200);
  auto d = DecodePopup(p.b.data(), p.b.size());
  ASSERT_TRUE(d);
  EXPECT_EQ("title", d.value.title);
  EXPECT_EQ(std::string(512, 'u'), d.value.address);
  EXPECT_EQ(300, d.value.layout1);
  EXPECT_EQ(200, d.value.layout2);
  EXPECT_FALSE(DecodePopup(p.b.data(), 647));
}

TEST(Notices, FinalScoresLeaveOutAPartialEntry) {
  Bytes s;
  s.field("alice", 20).le32(5).le32(static_cast<uint32_t>(-20));
  s.field(std::string(20, 'b'), 20).le32(0).le32(100);
  s.zeros(27);
  auto scores = DecodeFinalScores(s.b.data(), s.b.size());
  ASSERT_EQ(2u, scores.size());
  EXPECT_EQ("alice", scores[0].name);
  EXPECT_EQ(5, scores[0].chatValue);
  EXPECT_EQ(-20, scores[0].score);
  EXPECT_EQ(std::string(20, 'b'), scores[1].name);
  EXPECT_EQ(100, scores[1].score);
  EXPECT_TRUE(DecodeFinalScores(s.b.data(), 27).empty());
}

TEST(Notices, RefusalReasonsAndTheirTexts) {
  struct {
    uint32_t result;
    bool own;
    int reason;
    unsigned id;
    bool format;
  } cases[] = {{1, false, 1, 29920, true},  {2, false, 2, 29917, false}, {4, true, 3, 29918, false},
               {4, false, 3, 29935, true},  {8, false, 4, 29921, true},  {3, false, 0, 29922, false},
               {0, false, 0, 29922, false}, {16, true, 0, 29922, false}};
  for (const auto& c : cases) {
    Refusal r = RefusalOf(c.result, c.own);
    EXPECT_EQ(c.reason, r.reason) << c.result;
    EXPECT_EQ(c.id, r.stringId) << c.result;
    EXPECT_EQ(c.format, r.formatWithText) << c.result;
  }
}

TEST(Links, OnlyHttpAndHttpsAddressesReachTheSystem) {
  for (const char* yes : {"http://example.com/", "HTTPS://example.com/a?b=c", "http://127.0.0.1:9/x"})
    EXPECT_TRUE(IsWebAddress(yes)) << yes;
  for (const char* no : {"", "http://", "file:///c:/windows/notepad.exe", "notepad.exe", "c:\\x.exe",
                         "javascript:alert(1)", "ftp://x/", " http://x/", "http://x/\" -x", "http://x/\r\ncmd",
                         "httpx://y", "mailto:a@b"})
    EXPECT_FALSE(IsWebAddress(no)) << no;
}
