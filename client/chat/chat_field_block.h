// The field block of the chat login: size, field count, the widths, then the fields, each
// zero-padded to its width. The control reads it in place, so its bytes must stay where they
// are until the call that got its address returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chat {

// Widths of the login fields: user name, user text, third name, fourth name, extra text.
constexpr uint32_t kUserNameWidth = 20, kUserTextWidth = 20, kThirdWidth = 16, kFourthWidth = 16, kExtraWidth = 20;

class FieldBlock {
 public:
  // One field per width; a width of 0 is taken as 1 (room for the terminator).
  explicit FieldBlock(std::vector<uint32_t> widths);

  size_t fieldCount() const { return widths_.size(); }
  uint32_t width(size_t field) const { return widths_.at(field); }
  // Writes a field: cut to its width minus one (it stays NUL-terminated), the rest zeros.
  // False for a field the block does not have.
  bool Set(size_t field, const std::string& text);
  std::string Get(size_t field) const;

  const uint8_t* data() const { return bytes_.data(); }
  uint8_t* data() { return bytes_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

 private:
  size_t offset(size_t field) const;
  std::vector<uint32_t> widths_;
  std::vector<uint8_t> bytes_;
};

// The login's fields: user name and user text, then the third and fourth when their names
// are given, then the extra text when one is given.
std::vector<uint32_t> LoginFieldWidths(bool withThird, bool withFourth, bool withExtraText);

// Reads a block as the control receives it: the size word must equal `size`, the widths must
// add up to it; each field ends at its terminator or its width. False (why says) otherwise.
constexpr size_t kMaxBlockSize = 4096, kMaxBlockFields = 32;
bool ReadFieldBlock(const uint8_t* bytes, size_t size, std::vector<std::string>* fields, std::string* why);

}  // namespace chat
