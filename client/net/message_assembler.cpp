#include "message_assembler.h"

#include <new>
#include <stdexcept>

size_t MessageAssembler::ReadBound() const {
  if (state_ != State::kNeedMore) return 0;
  if (size_ < kShortHeaderSize) return kShortHeaderSize - size_;
  const uint32_t id = ReadLe32(buf_.data());
  if ((id & MSG_LONG_HEADER) && size_ < kLongHeaderSize) return kLongHeaderSize - size_;
  MsgHeader h;
  ParseHeader(buf_.data(), size_, &h);
  return static_cast<size_t>(h.WholeSize() - size_);
}

bool MessageAssembler::Append(const uint8_t* p, size_t n) {
  try {
    buf_.insert(buf_.end(), p, p + n);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  size_ += n;
  state_ = Evaluate();
  return true;
}

uint8_t* MessageAssembler::Reserve(size_t n) {
  try {
    buf_.resize(size_ + n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
  return buf_.data() + size_;
}

MessageAssembler::State MessageAssembler::Evaluate() const {
  MsgHeader h;
  if (!ParseHeader(buf_.data(), size_, &h)) return State::kNeedMore;
  if (h.WholeSize() > kMaxIncoming) return State::kTooLarge;
  return size_ >= h.WholeSize() ? State::kComplete : State::kNeedMore;
}

MessageAssembler::State MessageAssembler::Commit(size_t n) {
  size_ += n;
  buf_.resize(size_);
  state_ = Evaluate();
  return state_;
}

Message MessageAssembler::Take() {
  Message m;
  m.bytes.swap(buf_);
  m.bytes.resize(size_);
  buf_.swap(spare_);
  buf_.clear();
  size_ = 0;
  state_ = State::kNeedMore;
  return m;
}

void MessageAssembler::Recycle(std::vector<uint8_t>&& storage) {
  if (storage.capacity() > kKeepCapacity || storage.capacity() <= spare_.capacity()) return;
  spare_ = std::move(storage);
  spare_.clear();
}

void MessageAssembler::Reset() {
  std::vector<uint8_t>().swap(buf_);
  std::vector<uint8_t>().swap(spare_);
  size_ = 0;
  state_ = State::kNeedMore;
}
