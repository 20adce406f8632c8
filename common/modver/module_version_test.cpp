#include "module_version.h"

#include <gtest/gtest.h>

TEST(ModuleVersion, TextSplitsAtDotsOrElseAtCommas) {
  const struct {
    const char* text;
    const char* parsed;
  } cases[] = {
      {"2.7.0.13", "2.7.0.13"},   {"2,7,0,13", "2.7.0.13"}, {"2, 2, 0, 0", "2.2.0.0"},
      {"2.10", "2.10.0.0"},       {"", "0.0.0.0"},         {"3", "3.0.0.0"},
      {"1.2.3.4.5", "1.2.3.4"},   {"2.x.1.y", "2.0.1.0"},  {"99999.1.2.3", "65535.1.2.3"},
      {"1,2.3", "1.3.0.0"},  // a "." present: commas are not separators
  };
  for (const auto& c : cases) EXPECT_EQ(c.parsed, ModuleVersionText(ParseModuleVersion(c.text))) << c.text;
}

TEST(ModuleVersion, FirstDifferingPartDecidesAndEqualIsAtLeast) {
  const struct {
    const char* installed;
    const char* required;
    bool atLeast;
  } cases[] = {
      // the advertisement control's switch
      {"2.2.0.0", "2.2.0.0", true},
      {"2.10.0.0", "2.2.0.0", true},
      {"2.1.9.9", "2.2.0.0", false},
      {"3.0.0.0", "2.2.0.0", true},
      {"0.0.0.0", "2.2.0.0", false},  // no file or no version resource
      // the chat module's member 87
      {"2.7.0.13", "2.7.0.13", true},
      {"2.8.0.0", "2.7.0.13", true},
      {"2.7.0.12", "2.7.0.13", false},
      {"2.6.9.99", "2.7.0.13", false},
      {"2,7,0,13", "2.7.0.13", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.atLeast, ModuleVersionAtLeast(ParseModuleVersion(c.installed), ParseModuleVersion(c.required)))
        << c.installed << " vs " << c.required;
}
