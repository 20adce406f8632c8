// Helpers for the wire tests: zlib in the module's call shape, compressed messages, and a byte
// source that hands out a stream in chunks of a chosen size.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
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
  size_t chunk = 1;          // at most this many bytes per read
  size_t splitAt = SIZE_MAX;  // no read crosses this position
  bool closed = true;        // at the end: report the peer's close (else would-block)

  long Read(uint8_t* p, size_t n) {
    if (pos == data.size()) return closed ? 0 : StreamReceiver::kWouldBlock;
    n = std::min({n, chunk, data.size() - pos});
    if (pos < splitAt) n = std::min(n, splitAt - pos);
    std::copy(data.begin() + pos, data.begin() + pos + n, p);
    pos += n;
    return static_cast<long>(n);
  }
  void Append(const std::vector<uint8_t>& m) { data.insert(data.end(), m.begin(), m.end()); }
};

#include "payload_transform.h"

// The socket's receive path without the socket: the receiver runs the receive transform,
// transforms are installed on message 0x160, messages collect until the source ends or a
// failure. Each dispatched message's storage is given back, as the socket does.
struct ReceiveHarness {
  StreamReceiver receiver;
  PayloadTransforms transforms;
  std::vector<Message> messages;
  StreamReceiver::Status last = StreamReceiver::Status::kNeedMore;
  std::string transformError;
  int readsPerPump = StreamReceiver::kUnlimitedReads;
  bool keepMessages = true;
  std::vector<const uint8_t*> storageSeen;  // where each message's bytes lay

  ReceiveHarness() {
    receiver.SetUncompress(&ZlibUncompress);
    receiver.SetTransforms(&transforms);
  }

  // Runs read notices until the connection would end; returns the status that ended it.
  StreamReceiver::Status Run(ChunkedSource& src) {
    StreamReceiver::ReadFn read = [&](uint8_t* p, size_t n) { return src.Read(p, n); };
    for (int guard = 0; guard < 1000000; ++guard) {
      Message m;
      last = receiver.Pump(read, &m, readsPerPump);
      if (last == StreamReceiver::Status::kMessage) {
        if (m.id() == kMsgPayloadTransform &&
            !transforms.Install(m.body(), m.bodySize(), &transformError))
          return last;
        storageSeen.push_back(m.bytes.data());
        if (keepMessages) {
          messages.push_back(std::move(m));
        } else {
          messages.push_back(Message{});
          receiver.Recycle(&m);
        }
        continue;
      }
      if (last == StreamReceiver::Status::kNeedMore && (src.pos < src.data.size() || src.closed)) continue;
      return last;
    }
    return last;
  }
};
