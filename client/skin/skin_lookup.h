// Key lookup of the dialog skin file: a dialog's own section "QVDLG_<name>", the common
// section "QVDLG", then the built-in default.
#pragma once

#include <string>

#include "skin_values.h"

namespace skin {

// A profile (INI) file as the skin reads it; the Windows build reads it with the system's
// profile functions, tests give a table.
class SkinProfile {
 public:
  virtual ~SkinProfile() = default;
  // The value, or "" when the key is missing or empty; at most capacity - 1 bytes.
  virtual std::string ReadString(const std::string& section, const std::string& key, size_t capacity) const = 0;
};

constexpr char kCommonSection[] = "QVDLG";

class SkinKeys {
 public:
  // An empty skin name means an unskinned dialog: Section() is "" then.
  SkinKeys(const SkinProfile* profile, const std::string& skinName);

  const std::string& Section() const { return section_; }
  bool Skinned() const { return !section_.empty(); }

  // Strings and images: own section, then "QVDLG", then the default.
  std::string String(const std::string& key, const std::string& fallback) const;
  ImageRef Image(const std::string& key, const std::string& fallback) const;
  // The own section only (keys that have no common value).
  std::string OwnString(const std::string& key, const std::string& fallback) const;
  std::string CommonString(const std::string& key, const std::string& fallback) const;
  // Integers and colours: "QVDLG" over the default, then the own section over that.
  int Int(const std::string& key, int fallback) const;
  int OwnInt(const std::string& key, int fallback) const;
  Colour ColourValue(const std::string& key, Colour fallback) const;
  void Pair(const std::string& key, int* first, int* second) const;

 private:
  std::string Read(const std::string& section, const std::string& key, size_t capacity) const;
  static int ProfileInt(const std::string& text, int fallback);

  const SkinProfile* profile_;
  std::string section_;
};

}  // namespace skin
