// The receive path of the socket: reads the byte stream in large chunks into a read-ahead
// buffer kept for the connection, cuts whole messages out of it (the assembler never takes a
// byte past the current message) and decompresses them when bit 30 says so. The receive
// transform runs over the bytes as they leave the read-ahead for a message, so a transform
// installed by one message applies exactly from the first byte of the next, however the
// reads fell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "decompress.h"
#include "message_assembler.h"

class PayloadTransforms;

class StreamReceiver {
 public:
  // Reads up to n bytes into p: the count read (> 0), 0 when the peer closed, kWouldBlock when
  // nothing is there now, kReadError on any other failure.
  using ReadFn = std::function<long(uint8_t* p, size_t n)>;
  static constexpr long kWouldBlock = -1, kReadError = -2;

  enum class Status {
    kNeedMore,     // no whole message yet (the source would block, or the read budget is spent)
    kMessage,      // *out holds one whole message, decompressed
    kPeerClosed,   // the source reported the end of the stream
    kReadError,    // the source failed
    kNoMemory,     // the buffer could not grow
    kTooLarge,     // a header claimed more than can ever be held
    kDecompress,   // a compressed body could not be decompressed (see decompressResult)
  };

  // Size of one read. Under Wine every read is a round trip to the server process, so reads
  // are few and large; the bytes wait here until messages take them, so the memory held never
  // runs more than one chunk ahead of the bytes that arrived.
  static constexpr size_t kChunk = 256 * 1024;
  static constexpr int kUnlimitedReads = -1;

  // Takes the next whole message: from the bytes read ahead first, reading from the source only
  // when they do not complete one, at most `maxReads` times.
  Status Pump(const ReadFn& read, Message* out, int maxReads = kUnlimitedReads);
  // Gives back the storage of a message that was handled, for the next ones.
  void Recycle(Message* m);
  // Bytes read from the source that no message has taken yet.
  size_t ahead() const { return aheadEnd_ - aheadPos_; }
  // Whether the bytes read ahead hold a whole next message (judged with the receive transform
  // as it stands now).
  bool HasWholeMessage() const;
  // Hands out up to n bytes read ahead (through the receive transform) to a reader that takes
  // the stream itself; returns how many.
  size_t TakeAhead(uint8_t* p, size_t n);

  // Runs over every byte as it leaves the read-ahead (null: bytes pass unchanged).
  void SetTransforms(PayloadTransforms* t) { transforms_ = t; }
  void SetUncompress(UncompressFn fn) { uncompress_ = fn; }
  // Asked for the function on every compressed message while none is set (the module is
  // loaded on first need, and a missing one is looked for again next time).
  void SetUncompressLoader(UncompressFn (*loader)()) { loader_ = loader; }
  DecompressResult decompressResult() const { return decompressResult_; }
  // The header of the last whole message (rebuilt after decompression).
  const uint8_t* lastHeader() const { return lastHeader_; }
  // Bytes of the current, incomplete message.
  size_t buffered() const { return assembler_.buffered(); }
  // Forgets the stream and frees every buffer.
  void Reset();

 private:
  // Moves read-ahead bytes into the assembler, up to the end of the current message.
  bool Feed();
  Status Finish(Message* out);

  MessageAssembler assembler_;
  std::unique_ptr<uint8_t[]> ahead_;  // kChunk bytes once the first read happens
  size_t aheadPos_ = 0, aheadEnd_ = 0;
  std::vector<uint8_t> inflated_;  // storage for the next decompressed message
  bool lastInflated_ = false;
  PayloadTransforms* transforms_ = nullptr;
  UncompressFn uncompress_ = nullptr;
  UncompressFn (*loader_)() = nullptr;
  DecompressResult decompressResult_ = DecompressResult::kOk;
  uint8_t lastHeader_[kLongHeaderSize] = {};
};
