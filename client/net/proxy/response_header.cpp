#include "response_header.h"

#include <algorithm>

#include "http_connect.h"

size_t ResponseHeaderReader::Want() const {
  if (status_ != kNeedMore) return 0;
  return header_.size() < 4 ? 4 - header_.size() : 1;
}

ResponseHeaderReader::Status ResponseHeaderReader::Fail(const char* cause) {
  cause_ = cause;
  status_ = kFailed;
  return status_;
}

ResponseHeaderReader::Status ResponseHeaderReader::Feed(const char* data, size_t n) {
  if (status_ != kNeedMore) return status_;
  if (n == 0) return Fail("connection closed inside the response header");
  if (n > Want()) return Fail("read more than asked for");
  header_.append(data, n);
  if (header_.size() < 4) return status_;
  if (IsHeaderComplete(header_)) {
    status_ = kComplete;
    return status_;
  }
  if (header_.size() >= kMaxResponseHeader) return Fail("response header longer than 1024 bytes");
  return status_;
}

ResponseHeaderReader::Status ReadResponseHeader(const std::string& stream, size_t chunk, std::string* header,
                                                size_t* consumed) {
  ResponseHeaderReader reader;
  size_t at = 0;
  while (reader.status() == ResponseHeaderReader::kNeedMore) {
    size_t n = reader.Want();
    if (chunk > 0) n = std::min(n, chunk);
    n = std::min(n, stream.size() - at);
    reader.Feed(stream.data() + at, n);
    at += n;
  }
  *header = reader.header();
  *consumed = at;
  return reader.status();
}
