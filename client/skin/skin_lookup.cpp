#include "skin_lookup.h"

#include <cctype>
#include <cstdlib>

namespace skin {

SkinKeys::SkinKeys(const SkinProfile* profile, const std::string& skinName) : profile_(profile) {
  if (!skinName.empty()) section_ = Bounded("QVDLG_" + skinName, kSectionChars);
}

std::string SkinKeys::Read(const std::string& section, const std::string& key, size_t capacity) const {
  if (!profile_ || section.empty()) return std::string();
  return Bounded(profile_->ReadString(section, key, capacity), capacity);
}

std::string SkinKeys::String(const std::string& key, const std::string& fallback) const {
  std::string value = Read(section_, key, kPathChars);
  if (value.empty()) value = Read(kCommonSection, key, kPathChars);
  return value.empty() ? Bounded(fallback, kPathChars) : value;
}

ImageRef SkinKeys::Image(const std::string& key, const std::string& fallback) const {
  return ParseImageRef(String(key, fallback));
}

std::string SkinKeys::OwnString(const std::string& key, const std::string& fallback) const {
  std::string value = Read(section_, key, kPathChars);
  return value.empty() ? Bounded(fallback, kPathChars) : value;
}

std::string SkinKeys::CommonString(const std::string& key, const std::string& fallback) const {
  std::string value = Read(kCommonSection, key, kPathChars);
  return value.empty() ? Bounded(fallback, kPathChars) : value;
}

// The system's profile-integer rule: optional sign, decimal digits ("0x" hexadecimal),
// whatever follows ignored; a value without digits reads as 0.
int SkinKeys::ProfileInt(const std::string& text, int fallback) {
  if (text.empty()) return fallback;
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  unsigned long value = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    value = std::strtoul(p + 2, nullptr, 16);
  } else {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    value = std::strtoul(p, nullptr, 10);
  }
  const int v = static_cast<int>(value);
  return negative ? -v : v;
}

int SkinKeys::Int(const std::string& key, int fallback) const {
  const int common = ProfileInt(Read(kCommonSection, key, kPathChars), fallback);
  return ProfileInt(Read(section_, key, kPathChars), common);
}

int SkinKeys::OwnInt(const std::string& key, int fallback) const {
  return ProfileInt(Read(section_, key, kPathChars), fallback);
}

Colour SkinKeys::ColourValue(const std::string& key, Colour fallback) const {
  const Colour common = ParseColour(Read(kCommonSection, key, kValueChars), fallback);
  return ParseColour(Read(section_, key, kValueChars), common);
}

void SkinKeys::Pair(const std::string& key, int* first, int* second) const {
  ParsePair(Read(kCommonSection, key, kValueChars), first, second);
  ParsePair(Read(section_, key, kValueChars), first, second);
}

}  // namespace skin
