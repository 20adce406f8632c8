#include "stream_receiver.h"

#include <algorithm>
#include <cstring>

StreamReceiver::Status StreamReceiver::Pump(size_t readable, const ReadFn& read, Message* out) {
  while (assembler_.state() == MessageAssembler::State::kNeedMore) {
    if (readable == 0) return Status::kNeedMore;
    const size_t want = std::min({assembler_.ReadBound(), readable, kChunk});
    uint8_t* p = assembler_.Reserve(want);
    if (!p) return Status::kNoMemory;
    const long got = read(p, want);
    if (got == 0) {
      assembler_.Commit(0);
      return Status::kPeerClosed;
    }
    if (got < 0) {
      assembler_.Commit(0);
      return got == kWouldBlock ? Status::kNeedMore : Status::kReadError;
    }
    assembler_.Commit(static_cast<size_t>(got));
    if (readable != kUnknown) readable -= std::min(readable, static_cast<size_t>(got));
  }
  if (assembler_.state() == MessageAssembler::State::kTooLarge) return Status::kTooLarge;

  *out = assembler_.Take();
  std::memcpy(lastHeader_, out->bytes.data(), out->headerSize());
  if (IsCompressed(*out)) {
    if (!uncompress_ && loader_) uncompress_ = loader_();
    decompressResult_ = DecompressMessage(out, uncompress_);
    if (decompressResult_ != DecompressResult::kOk) {
      out->bytes.clear();
      return decompressResult_ == DecompressResult::kNoMemory ? Status::kNoMemory : Status::kDecompress;
    }
    std::memcpy(lastHeader_, out->bytes.data(), kShortHeaderSize);
  }
  return Status::kMessage;
}

void StreamReceiver::Reset() {
  assembler_.Reset();
  decompressResult_ = DecompressResult::kOk;
  std::memset(lastHeader_, 0, sizeof lastHeader_);
}
