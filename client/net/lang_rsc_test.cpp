#include "lang_rsc.h"

#include <gtest/gtest.h>

TEST(P80LangRscCandidate, ShareFolderOnThePathOrBesideTheProgram) {
  struct {
    const char* dir;
    const char* file;
  } cases[] = {
      {"C:\\Games\\Share\\Tessaro", "c:\\games\\Share\\LangRsc.ini"},    // program inside Share
      {"C:\\Games\\Tessaro", "c:\\games\\Share\\LangRsc.ini"},           // Share beside it
      {"D:\\Qorvan\\SHARE\\x\\Tessaro", "d:\\qorvan\\Share\\LangRsc.ini"},  // last \share, any case
      {"Tessaro", "\\Share\\LangRsc.ini"},
  };
  for (auto c : cases) EXPECT_EQ(c.file, P80LangRscCandidate(c.dir)) << c.dir;
}

TEST(ParseP80Port, ZeroAndEmptyMeanNone) {
  EXPECT_EQ(0, ParseP80Port(""));
  EXPECT_EQ(0, ParseP80Port("0"));
  EXPECT_EQ(8080, ParseP80Port("8080"));
  EXPECT_EQ(8080, ParseP80Port(" 8080 ; local"));  // leading digits, as the value was always read
}

TEST(ParseP80Port, ValuesThatAreNoPortMeanNone) {
  for (const char* value : {"-80", "65536", "70000", "99999999999999999999", "port"}) EXPECT_EQ(0, ParseP80Port(value)) << value;
  EXPECT_EQ(65535, ParseP80Port("65535"));
}
