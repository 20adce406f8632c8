#include "pipe_message.h"

#include <cstring>

PipeRead ReadPipeMessage(const char* data, size_t size, size_t limit, std::string* message,
                         size_t* consumed) {
  // A message of exactly limit bytes has its NUL at index limit.
  const size_t window = size < limit + 1 ? size : limit + 1;
  const void* nul = window ? std::memchr(data, '\0', window) : nullptr;
  if (!nul) return size > limit ? PipeRead::kTooLong : PipeRead::kNeedMore;
  const size_t n = static_cast<const char*>(nul) - data;
  message->assign(data, n);
  *consumed = n + 1;
  return PipeRead::kMessage;
}

bool FramePipeMessage(const std::string& text, std::string* wire) {
  if (text.find('\0') != std::string::npos) return false;
  wire->reserve(text.size() + 1);
  wire->assign(text);
  wire->push_back('\0');
  return true;
}

PipeRead PipeMessageReader::Next(std::string* message, std::string* error) {
  if (broken_) {
    *error = "message longer than " + std::to_string(limit_) + " bytes";
    return PipeRead::kTooLong;
  }
  size_t consumed = 0;
  const PipeRead r =
      ReadPipeMessage(pending_.data() + offset_, pending_.size() - offset_, limit_, message, &consumed);
  if (r == PipeRead::kMessage) {
    offset_ += consumed;
    // Drop what was handed out once it outweighs what is left, so a stream of small messages
    // does not move the rest of the buffer on every message.
    if (offset_ == pending_.size()) {
      pending_.clear();
      offset_ = 0;
    } else if (offset_ > pending_.size() / 2) {
      pending_.erase(0, offset_);
      offset_ = 0;
    }
  } else if (r == PipeRead::kTooLong) {
    broken_ = true;
    pending_.clear();
    offset_ = 0;
    *error = "message longer than " + std::to_string(limit_) + " bytes";
  }
  return r;
}

std::string PipeMessageReader::AtEnd() const {
  if (broken_) return "message longer than " + std::to_string(limit_) + " bytes";
  const size_t left = pending_.size() - offset_;
  if (left) return "stream ended inside a message (" + std::to_string(left) + " bytes without NUL)";
  return std::string();
}
