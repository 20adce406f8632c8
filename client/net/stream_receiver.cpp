#include "stream_receiver.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "payload_transform.h"

bool StreamReceiver::Feed() {
  while (assembler_.state() == MessageAssembler::State::kNeedMore && ahead() > 0) {
    const size_t n = std::min(assembler_.ReadBound(), ahead());
    uint8_t* p = ahead_.get() + aheadPos_;
    if (transforms_) transforms_->ApplyReceive(p, n);
    // Taken even when the assembler cannot hold them: they are transformed already, and the
    // connection ends anyway.
    aheadPos_ += n;
    if (aheadPos_ == aheadEnd_) aheadPos_ = aheadEnd_ = 0;
    if (!assembler_.Append(p, n)) return false;
  }
  return true;
}

StreamReceiver::Status StreamReceiver::Pump(const ReadFn& read, Message* out, int maxReads) {
  for (;;) {
    if (!Feed()) return Status::kNoMemory;
    if (assembler_.state() == MessageAssembler::State::kComplete) return Finish(out);
    if (assembler_.state() == MessageAssembler::State::kTooLarge) return Status::kTooLarge;
    // The message needs more than was read ahead, so every byte read ahead was taken.
    if (maxReads == 0) return Status::kNeedMore;
    if (maxReads > 0) --maxReads;
    if (!ahead_) {
      ahead_.reset(new (std::nothrow) uint8_t[kChunk]);
      if (!ahead_) return Status::kNoMemory;
    }
    const long got = read(ahead_.get(), kChunk);
    if (got == 0) return Status::kPeerClosed;
    if (got < 0) return got == kWouldBlock ? Status::kNeedMore : Status::kReadError;
    aheadPos_ = 0;
    aheadEnd_ = static_cast<size_t>(got);
  }
}

StreamReceiver::Status StreamReceiver::Finish(Message* out) {
  *out = assembler_.Take();
  std::memcpy(lastHeader_, out->bytes.data(), out->headerSize());
  lastInflated_ = false;
  if (!IsCompressed(*out)) return Status::kMessage;
  if (!uncompress_ && loader_) uncompress_ = loader_();
  decompressResult_ = DecompressMessage(out, uncompress_, &inflated_);
  if (decompressResult_ != DecompressResult::kOk) {
    out->bytes.clear();
    return decompressResult_ == DecompressResult::kNoMemory ? Status::kNoMemory : Status::kDecompress;
  }
  // inflated_ now holds the compressed form's storage: the assembler's kind of buffer.
  assembler_.Recycle(std::move(inflated_));
  inflated_.clear();
  lastInflated_ = true;
  std::memcpy(lastHeader_, out->bytes.data(), kShortHeaderSize);
  return Status::kMessage;
}

void StreamReceiver::Recycle(Message* m) {
  std::vector<uint8_t>& storage = m->bytes;
  if (lastInflated_ && storage.capacity() > inflated_.capacity() &&
      storage.capacity() <= MessageAssembler::kKeepCapacity) {
    inflated_.swap(storage);
    inflated_.clear();
    return;
  }
  assembler_.Recycle(std::move(storage));
}

bool StreamReceiver::HasWholeMessage() const {
  if (assembler_.state() != MessageAssembler::State::kNeedMore) return assembler_.state() == MessageAssembler::State::kComplete;
  uint8_t head[kLongHeaderSize];
  const size_t fromAssembler = std::min(assembler_.buffered(), kLongHeaderSize);
  if (fromAssembler) std::memcpy(head, assembler_.data(), fromAssembler);
  const size_t fromAhead = std::min(kLongHeaderSize - fromAssembler, ahead());
  if (fromAhead) std::memcpy(head + fromAssembler, ahead_.get() + aheadPos_, fromAhead);
  if (transforms_) transforms_->PeekReceive(head + fromAssembler, fromAhead);
  MsgHeader h;
  if (!ParseHeader(head, fromAssembler + fromAhead, &h)) return false;
  return assembler_.buffered() + ahead() >= h.WholeSize();
}

size_t StreamReceiver::TakeAhead(uint8_t* p, size_t n) {
  n = std::min(n, ahead());
  if (n == 0) return 0;
  std::memcpy(p, ahead_.get() + aheadPos_, n);
  if (transforms_) transforms_->ApplyReceive(p, n);
  aheadPos_ += n;
  if (aheadPos_ == aheadEnd_) aheadPos_ = aheadEnd_ = 0;
  return n;
}

void StreamReceiver::Reset() {
  assembler_.Reset();
  ahead_.reset();
  aheadPos_ = aheadEnd_ = 0;
  std::vector<uint8_t>().swap(inflated_);
  lastInflated_ = false;
  decompressResult_ = DecompressResult::kOk;
  std::memset(lastHeader_, 0, sizeof lastHeader_);
}
