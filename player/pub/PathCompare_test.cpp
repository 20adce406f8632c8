#include "PathCompare.h"

#include <gtest/gtest.h>

#include "case_name.h"


namespace {

struct Case {
  const char* name;
  const char* a;
  const char* b;
  bool equal;
};

class PathEqual : public ::testing::TestWithParam<Case> {};

TEST_P(PathEqual, FoldsAsciiLettersOnly) {
  EXPECT_EQ(GetParam().equal, PathEqualNoCase(GetParam().a, GetParam().b)) << GetParam().a << " / " << GetParam().b;
  EXPECT_EQ(GetParam().equal, PathEqualNoCase(GetParam().b, GetParam().a));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathEqual,
    ::testing::Values(Case{"BothEmpty", "", "", true}, Case{"CaseFolded", "C:\\Snd\\Ding.WAV", "c:\\snd\\ding.wav", true},
                      Case{"TrailingSpace", "a.wav", "a.wav ", false}, Case{"Prefix", "a.wav", "a.wa", false},
                      Case{"EmptyAndNot", "", "a", false},
                      Case{"BracketAndBrace", "[x]", "{x}", false},  // '[' and '{' differ by 32 but are not letters
                      // GBK "\xB0\x41" and "\xB0\x61": trail bytes that look like A and a are not folded.
                      Case{"GbkTrailNotFolded", "\xB0\x41.wav", "\xB0\x61.wav", false},
                      Case{"GbkThenFoldedAscii", "\xB0\x41.WAV", "\xB0\x41.wav", true},
                      // A lead byte at the very end is compared as a single byte.
                      Case{"LeadByteAtEnd", "ab\xB0", "AB\xB0", true}),
    NamedCase());

}  // namespace
