#include "ad_page_name.h"

#include <gtest/gtest.h>

TEST(AdPageName, ExtensionBecomesHtmAndNoExtensionGivesNothing) {
  const struct {
    std::string path;
    std::string page;
  } cases[] = {
      {"C:\\Games\\Tessaro\\Logo\\Logo.bmp", "C:\\Games\\Tessaro\\Logo\\Logo.htm"},
      {"C:\\Games\\Tessaro\\Logo\\Logo", ""},
      {"Logo.tar.bmp", "Logo.tar.htm"},  // only the last "." is cut
      {"C:\\v1.2\\Logo\\Logo", ""},       // a "." in a folder is not the file's extension
      {"C:\\v1.2\\Logo\\Logo.bmp", "C:\\v1.2\\Logo\\Logo.htm"},
      {"\xD3\xCE\xCF\xB7\\Logo.bmp", "\xD3\xCE\xCF\xB7\\Logo.htm"},  // GBK folder name
      {"", ""},
      {".bmp", ".htm"},
      {std::string(255, 'a') + ".bmp", std::string(255, 'a') + ".htm"},  // 259 characters: kept
      {std::string(256, 'a') + ".bmp", ""},                                // 260: too long
  };
  for (const auto& c : cases) EXPECT_EQ(c.page, AdPageName(c.path)) << c.path;
}
