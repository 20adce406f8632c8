// The receive path of one read notice: reads bounded to the current message from a byte
// source until one message is whole (never past it), then decompresses it when bit 30 says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "decompress.h"
#include "message_assembler.h"

class StreamReceiver {
 public:
  // Reads up to n bytes into p: the count read (> 0), 0 when the peer closed, kWouldBlock when
  // nothing is there now, kReadError on any other failure.
  using ReadFn = std::function<long(uint8_t* p, size_t n)>;
  static constexpr long kWouldBlock = -1, kReadError = -2;

  enum class Status {
    kNeedMore,     // no whole message yet (or nothing readable)
    kMessage,      // *out holds one whole message, decompressed
    kPeerClosed,   // the source reported the end of the stream
    kReadError,    // the source failed
    kNoMemory,     // the buffer could not grow
    kTooLarge,     // a header claimed more than can ever be held
    kDecompress,   // a compressed body could not be decompressed (see decompressResult)
  };

  // Readable count not known: reads until the source would block, each read at most kChunk,
  // so the buffer never runs more than one chunk ahead of the bytes that arrived.
  static constexpr size_t kUnknown = static_cast<size_t>(-1);
  static constexpr size_t kChunk = 65536;

  // `readable` bytes are known to be waiting (or kUnknown); reads at most that many.
  Status Pump(size_t readable, const ReadFn& read, Message* out);
  void SetUncompress(UncompressFn fn) { uncompress_ = fn; }
  // Asked for the function on every compressed message while none is set (the module is
  // loaded on first need, and a missing one is looked for again next time).
  void SetUncompressLoader(UncompressFn (*loader)()) { loader_ = loader; }
  DecompressResult decompressResult() const { return decompressResult_; }
  // The header of the last whole message (rebuilt after decompression).
  const uint8_t* lastHeader() const { return lastHeader_; }
  size_t buffered() const { return assembler_.buffered(); }
  void Reset();

 private:
  MessageAssembler assembler_;
  UncompressFn uncompress_ = nullptr;
  UncompressFn (*loader_)() = nullptr;
  DecompressResult decompressResult_ = DecompressResult::kOk;
  uint8_t lastHeader_[kLongHeaderSize] = {};
};
