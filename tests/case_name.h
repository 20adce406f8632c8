// Readable names for the cases of parameterised tests: a case's description turned into the
// letters and digits GoogleTest allows ("name is exactly program + Resource" becomes
// "NameIsExactlyProgramResource"), for INSTANTIATE_TEST_SUITE_P's name generator.
#pragma once

#include <cctype>
#include <string>

inline std::string CaseName(const std::string& text) {
  std::string name;
  bool wordStart = true;
  for (unsigned char c : text) {
    if (std::isalnum(c) && c < 0x80) {
      // Numbers that were apart stay apart: "8000 8bit" is "8000_8bit".
      if (wordStart && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back())) && std::isdigit(c))
        name.push_back('_');
      name.push_back(wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c));
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return name.empty() ? "Empty" : name;
}

// The generator for a parameter with a `name` (or any text member given by the caller).
struct NamedCase {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return CaseName(info.param.name);
  }
};
