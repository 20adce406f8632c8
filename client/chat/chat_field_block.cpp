#include "chat_field_block.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace chat {
namespace {
void PutWord(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}
}  // namespace

FieldBlock::FieldBlock(std::vector<uint32_t> widths) : widths_(std::move(widths)) {
  for (uint32_t& w : widths_) w = std::max<uint32_t>(w, 1);
  const size_t count = widths_.size();
  size_t total = 8 + 4 * count;
  for (uint32_t w : widths_) total += w;
  bytes_.assign(total, 0);
  PutWord(&bytes_[0], static_cast<uint32_t>(total));
  PutWord(&bytes_[4], static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) PutWord(&bytes_[8 + 4 * i], widths_[i]);
}

size_t FieldBlock::offset(size_t field) const {
  size_t at = 8 + 4 * widths_.size();
  for (size_t i = 0; i < field; ++i) at += widths_[i];
  return at;
}

bool FieldBlock::Set(size_t field, const std::string& text) {
  if (field >= widths_.size()) return false;
  uint8_t* at = &bytes_[offset(field)];
  const size_t width = widths_[field];
  std::memset(at, 0, width);
  const size_t n = std::min(std::strlen(text.c_str()), width - 1);
  std::memcpy(at, text.data(), n);
  return true;
}

std::string FieldBlock::Get(size_t field) const {
  if (field >= widths_.size()) return {};
  const char* at = reinterpret_cast<const char*>(&bytes_[offset(field)]);
  return std::string(at, strnlen(at, widths_[field]));
}

std::vector<uint32_t> LoginFieldWidths(bool withThird, bool withFourth, bool withExtraText) {
  std::vector<uint32_t> widths = {kUserNameWidth, kUserTextWidth};
  if (withThird) widths.push_back(kThirdWidth);
  if (withFourth) widths.push_back(kFourthWidth);
  if (withExtraText) widths.push_back(kExtraWidth);
  return widths;
}

bool ReadFieldBlock(const uint8_t* bytes, size_t size, std::vector<std::string>* fields, std::string* why) {
  fields->clear();
  auto word = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  if (size < 8 || size > kMaxBlockSize) return *why = "size out of range", false;
  if (word(0) != size) return *why = "size word " + std::to_string(word(0)) + " for " + std::to_string(size) + " bytes", false;
  const uint32_t count = word(4);
  if (count > kMaxBlockFields || 8 + 4 * static_cast<size_t>(count) > size) return *why = "field count " + std::to_string(count), false;
  size_t at = 8 + 4 * static_cast<size_t>(count);
  std::vector<uint32_t> widths;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t w = word(8 + 4 * i);
    if (w > size - at) return *why = "field " + std::to_string(i + 1) + " runs past the block", false;
    widths.push_back(w);
    at += w;
  }
  if (at != size) return *why = "widths leave " + std::to_string(size - at) + " bytes over", false;
  at = 8 + 4 * static_cast<size_t>(count);
  for (uint32_t w : widths) {
    const char* f = reinterpret_cast<const char*>(bytes + at);
    fields->emplace_back(f, strnlen(f, w));
    at += w;
  }
  return true;
}

}  // namespace chat
