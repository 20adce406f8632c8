#include "ad_content.h"

#include <gtest/gtest.h>

TEST(AdPageText, TagsScriptsAndEntitiesLeaveTheReadableText) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"<html><head><title>Logo</title><style>p{color:red}</style></head>\r\n<body><p>Hello&nbsp;&amp;\n welcome</p>"
       "<script>var a = '<b>';</script></body></html>",
       "Logo Hello & welcome"},
      {"plain  text", "plain text"},
      {"", ""},
      {"<unterminated", ""},
      {"a<SCRIPT>never closed", "a"},
      {"&unknown; &lt;b&gt;", "&unknown; <b>"},
      {"\xBB\xB6\xD3\xAD<br>\xB9\xE2\xC1\xD9", "\xBB\xB6\xD3\xAD \xB9\xE2\xC1\xD9"},  // GBK passes through
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, AdPageText(c.html)) << c.html;
}
