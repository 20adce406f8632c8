// Reads an HTTP response header off a stream without taking a byte of what follows it:
// 4 bytes first, then one at a time until CR LF CR LF or LF LF, at most 1024 bytes.
#pragma once

#include <cstddef>
#include <string>

class ResponseHeaderReader {
 public:
  enum Status { kNeedMore, kComplete, kFailed };

  // How many bytes the next read may ask for (0 once complete or failed).
  size_t Want() const;
  // Takes what one read returned (at most Want() bytes); n == 0 means the peer closed.
  Status Feed(const char* data, size_t n);
  Status status() const { return status_; }
  const std::string& header() const { return header_; }
  const std::string& cause() const { return cause_; }

 private:
  Status Fail(const char* cause);
  std::string header_;
  std::string cause_;
  Status status_ = kNeedMore;
};

// Runs the reader over bytes that arrive in chunks of `chunk` (0: whatever it asks for).
// *consumed says how many bytes of `stream` the reader took.
ResponseHeaderReader::Status ReadResponseHeader(const std::string& stream, size_t chunk, std::string* header,
                                                size_t* consumed);
