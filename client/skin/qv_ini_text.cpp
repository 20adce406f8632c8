#include "qv_ini_text.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  return std::string(begin, end);
}

bool EqualNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

QVIniSection* FindMutable(QVIniSections& sections, const char* name) {
  return const_cast<QVIniSection*>(QVIniFindSection(sections, name));
}

// One line without its separator; `current` is the section entries go to (null before
// the first header, when the unnamed section is created on first use).
void ParseLine(const char* p, const char* end, QVIniSections& sections, QVIniSection*& current) {
  while (p < end && IsBlank(*p)) ++p;
  if (p == end || *p == ';') return;
  if (*p == '[') {
    const char* close = static_cast<const char*>(std::memchr(p, ']', end - p));
    if (close) {
      std::string name = Trim(p + 1, close);
      if (name.empty()) return;
      current = FindMutable(sections, name.c_str());
      if (!current) {
        sections.push_back(QVIniSection{true, name, {}});
        current = &sections.back();
      }
      return;
    }
  }
  const char* equals = static_cast<const char*>(std::memchr(p, '=', end - p));
  if (!equals) return;
  const char* comment = static_cast<const char*>(std::memchr(equals + 1, ';', end - equals - 1));
  std::string key = Trim(p, equals);
  std::string value = Trim(equals + 1, comment ? comment : end);
  if (key.empty() || value.empty()) return;
  if (!current) {
    current = FindMutable(sections, nullptr);
    if (!current) {
      sections.push_back(QVIniSection{});
      current = &sections.back();
    }
  }
  for (QVIniEntry& entry : current->entries) {
    if (EqualNoCase(entry.key, key.c_str())) {
      entry.value = std::move(value);
      return;
    }
  }
  current->entries.push_back(QVIniEntry{std::move(key), std::move(value)});
}

}  // namespace

QVIniParseResult QVIniParse(const char* text, size_t size, QVIniSections* sections) {
  sections->clear();
  if (size && std::memchr(text, '\0', size)) return QVIniParseResult::NulByte;
  // Sections are only appended, so `current` is kept as an index, not a pointer.
  QVIniSections parsed;
  const char* end = text + size;
  const char* line = text;
  long currentIndex = -1;
  while (line < end) {
    const char* stop = line;
    while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
    if (static_cast<size_t>(stop - line) >= kQVIniMaxLine) return QVIniParseResult::LineTooLong;
    QVIniSection* current = currentIndex >= 0 ? &parsed[currentIndex] : nullptr;
    ParseLine(line, stop, parsed, current);
    if (current) currentIndex = static_cast<long>(current - parsed.data());
    line = stop < end ? stop + 1 : end;
  }
  *sections = std::move(parsed);
  return QVIniParseResult::Ok;
}

std::string QVIniFormat(const QVIniSections& sections) {
  std::string out;
  for (const QVIniSection& section : sections) {
    if (section.named) out += "\r\n[" + section.name + "]\r\n";
    for (const QVIniEntry& entry : section.entries) out += entry.key + "=" + entry.value + "\r\n";
  }
  return out;
}

const QVIniSection* QVIniFindSection(const QVIniSections& sections, const char* name) {
  for (const QVIniSection& section : sections) {
    if (!name ? !section.named : section.named && EqualNoCase(section.name, name)) return &section;
  }
  return nullptr;
}

const QVIniEntry* QVIniFindEntry(const QVIniSection& section, const char* key) {
  if (!key) return nullptr;
  for (const QVIniEntry& entry : section.entries) {
    if (EqualNoCase(entry.key, key)) return &entry;
  }
  return nullptr;
}
