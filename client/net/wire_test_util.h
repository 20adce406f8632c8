// Helpers for the wire tests: zlib in the module's call shape, compressed messages, and a byte
// source that hands out a stream in chunks of a chosen size.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "msg_header.h"
#include "stream_receiver.h"

inline int ZlibUncompress(uint8_t* dest, uint32_t* destLen, const uint8_t* src, uint32_t srcLen) {
  uLongf len = *destLen;
  int rc = uncompress(dest, &len, src, srcLen);
  *destLen = static_cast<uint32_t>(len);
  return rc;
}

// A message with bit 30 set whose body is the uncompressed length word and zlib data.
inline std::vector<uint8_t> CompressedMessage(uint32_t id, const std::string& plain, uint32_t result = 0) {
  uLongf n = compressBound(plain.size());
  std::vector<uint8_t> body(4 + n);
  WriteLe32(body.data(), static_cast<uint32_t>(plain.size()));
  compress(body.data() + 4, &n, reinterpret_cast<const Bytef*>(plain.data()), plain.size());
  body.resize(4 + n);
  return BuildMessage(id | MSG_COMPRESSED, body.data(), body.size(), result);
}

struct ChunkedSource {
  std::vector<uint8_t> data;
  size_t pos = 0;
  size_t chunk = 1;    // at most this many bytes per read
  bool closed = true;  // at the end: report the peer's close (else would-block)
  size_t largestRead = 0;

  size_t readable() const { return std::min(chunk, data.size() - pos) + (pos == data.size() && closed ? 1 : 0); }
  long Read(uint8_t* p, size_t n) {
    largestRead = std::max(largestRead, n);
    if (pos == data.size()) return closed ? 0 : StreamReceiver::kWouldBlock;
    n = std::min({n, chunk, data.size() - pos});
    std::copy(data.begin() + pos, data.begin() + pos + n, p);
    pos += n;
    return static_cast<long>(n);
  }
  void Append(const std::vector<uint8_t>& m) { data.insert(data.end(), m.begin(), m.end()); }
};

#include "payload_transform.h"

// The socket's receive path without the socket: reads through the receive transform, installs
// transforms on message 0x160, collects messages until the source ends or a failure.
struct ReceiveHarness {
  StreamReceiver receiver;
  PayloadTransforms transforms;
  std::vector<Message> messages;
  StreamReceiver::Status last = StreamReceiver::Status::kNeedMore;
  std::string transformError;

  ReceiveHarness() { receiver.SetUncompress(&ZlibUncompress); }

  // Runs read notices until the connection would end; returns the status that ended it.
  StreamReceiver::Status Run(ChunkedSource& src) {
    StreamReceiver::ReadFn read = [&](uint8_t* p, size_t n) {
      long got = src.Read(p, n);
      if (got > 0) transforms.ApplyReceive(p, static_cast<size_t>(got));
      return got;
    };
    for (int guard = 0; guard < 1000000; ++guard) {
      Message m;
      last = receiver.Pump(src.readable(), read, &m);
      if (last == StreamReceiver::Status::kMessage) {
        if (m.id() == kMsgPayloadTransform &&
            !transforms.Install(m.body(), m.bodySize(), &transformError))
          return last;
        messages.push_back(std::move(m));
        continue;
      }
      if (last != StreamReceiver::Status::kNeedMore || src.pos == src.data.size()) {
        if (last == StreamReceiver::Status::kNeedMore && src.closed) continue;
        return last;
      }
    }
    return last;
  }
};
