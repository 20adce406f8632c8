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

}  // namespace chat
