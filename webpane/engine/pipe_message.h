// Framing of Chromium's DevTools pipe: each message is JSON text ended by one NUL byte.
#pragma once

#include <cstddef>
#include <string>

enum class PipeRead {
  kMessage,   // *message holds one message, *consumed counts it and its NUL
  kNeedMore,  // no NUL yet and still within the limit
  kTooLong,   // more than limit bytes without a NUL: the stream cannot be trusted further
};

// Reads the first message of data[0, size). limit is the longest message accepted.
PipeRead ReadPipeMessage(const char* data, size_t size, size_t limit, std::string* message,
                         size_t* consumed);

// The wire form of one outgoing message. False when text holds a NUL (it would split it).
bool FramePipeMessage(const std::string& text, std::string* wire);

// Gathers a byte stream into messages. Feed bytes as they arrive, take messages with Next,
// and call AtEnd when the stream has ended.
class PipeMessageReader {
 public:
  explicit PipeMessageReader(size_t limit) : limit_(limit) {}

  void Append(const char* data, size_t size) { pending_.append(data, size); }
  // kMessage with *message, kNeedMore when the bytes so far hold no whole message, kTooLong
  // (with *error) once the stream broke the limit; it stays broken.
  PipeRead Next(std::string* message, std::string* error);
  // After the stream's end: empty when it ended between messages, else what is wrong.
  std::string AtEnd() const;

 private:
  const size_t limit_;
  std::string pending_;
  size_t offset_ = 0;  // bytes of pending_ already handed out
  bool broken_ = false;
};
