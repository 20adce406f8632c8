// The text of a skin file: parsing into ordered sections and writing them back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct QVIniEntry {
  std::string key;
  std::string value;
};

struct QVIniSection {
  bool named = false;  // false: the section of entries placed before the first header
  std::string name;
  std::vector<QVIniEntry> entries;
};

using QVIniSections = std::vector<QVIniSection>;

// Lines of this many characters or more make the whole text invalid.
const size_t kQVIniMaxLine = 8191;

enum class QVIniParseResult { Ok, NulByte, LineTooLong };

// Parses `size` bytes of text into `sections` (replaced). On failure `sections` is empty.
QVIniParseResult QVIniParse(const char* text, size_t size, QVIniSections* sections);

// The text written back: named sections as "\r\n[name]\r\n", entries as "key=value\r\n".
std::string QVIniFormat(const QVIniSections& sections);

// Case-insensitive lookups (first match); null name: the section without a header.
const QVIniSection* QVIniFindSection(const QVIniSections& sections, const char* name);
const QVIniEntry* QVIniFindEntry(const QVIniSection& section, const char* key);
