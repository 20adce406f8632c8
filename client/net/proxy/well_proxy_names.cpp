#include "well_proxy_names.h"

#include <cstdio>

std::string ScrambleName(const std::string& plain) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(plain.size() * 2);
  for (unsigned char c : plain) {
    const unsigned char x = c ^ 0xA7;
    out += kHex[x >> 4];
    out += kHex[x & 15];
  }
  return out;
}

std::string WellProxyName(const std::string& plain, bool scramble) { return scramble ? ScrambleName(plain) : plain; }

std::optional<std::string> UnscrambleName(const std::string& scrambled) {
  if (scrambled.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < scrambled.size(); i += 2) {
    const int hi = nibble(scrambled[i]), lo = nibble(scrambled[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>((hi << 4 | lo) ^ 0xA7);
  }
  return out;
}

long ProfileInt(const std::optional<std::string>& value, long defaultValue) {
  if (!value) return defaultValue;
  const std::string& text = *value;
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  long number = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    if (number > 100000000L) break;  // far beyond any value these keys hold; no overflow
    number = number * 10 + (text[pos] - '0');
  }
  return negative ? -number : number;
}

namespace {

// Blanks around a field ("10.0.0.1; 6000") are not part of it.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool FieldIsPort(const std::string& rawField, int port) {
  const std::string field = Trimmed(rawField);
  if (field.empty() || field.size() > 5) return false;
  int number = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number == port;
}

}  // namespace

bool RelayEntryServes(const std::string& value, int port, std::string* address) {
  size_t end = value.find(';');
  const std::string first = Trimmed(value.substr(0, end));
  if (first.empty()) return false;
  while (end != std::string::npos) {
    const size_t start = end + 1;
    end = value.find(';', start);
    if (FieldIsPort(value.substr(start, end == std::string::npos ? std::string::npos : end - start), port)) {
      *address = first.substr(0, 39);
      return true;
    }
  }
  return false;
}

std::optional<std::string> FindRelayForPort(const RelayTableLookup& lookup, int port) {
  for (int key = 1; key <= 499; ++key) {
    const std::optional<std::string> value = lookup(std::to_string(key));
    if (!value || value->empty()) break;
    std::string address;
    if (RelayEntryServes(*value, port, &address)) return address;
  }
  return std::nullopt;
}
