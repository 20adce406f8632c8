#include "devtools_pipe_win.h"

#include "log_file.h"
#include "pipe_message.h"

namespace {

constexpr size_t kMaxMessage = 64u << 20;  // screencast frames of large panes stay well below

}  // namespace

DevToolsPipe::~DevToolsPipe() { Close(); }

bool DevToolsPipe::Start(OnMessage on_message, OnClosed on_closed) {
  stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  sent_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop_ || !sent_) {
    TLOG("DevTools: no event for the pipe (%lu)", GetLastError());
    return false;
  }
  on_message_ = std::move(on_message);
  on_closed_ = std::move(on_closed);
  reader_ = std::thread([this] { ReadLoop(); });
  return true;
}

bool DevToolsPipe::Finish(HANDLE file, OVERLAPPED* op, DWORD* bytes) {
  HANDLE waits[2] = {op->hEvent, stop_.get()};
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
    CancelIoEx(file, op);
    GetOverlappedResult(file, op, bytes, TRUE);  // the buffer stays ours until it is done
    return false;
  }
  return GetOverlappedResult(file, op, bytes, FALSE) != 0;
}

bool DevToolsPipe::Send(const std::string& text) {
  std::string wire;
  if (!FramePipeMessage(text, &wire)) {
    TLOG("DevTools: a message with a NUL byte not sent");
    return false;
  }
  std::lock_guard<std::mutex> guard(send_lock_);
  if (!to_ || !sent_ || closing_) return false;
  size_t sent = 0;
  while (sent < wire.size()) {
    OVERLAPPED op = {};
    op.hEvent = sent_.get();
    ResetEvent(sent_.get());
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(wire.size() - sent);
    if (!WriteFile(to_.get(), wire.data() + sent, want, &n, &op)) {
      const DWORD error = GetLastError();
      if (error != ERROR_IO_PENDING) {
        TLOG("DevTools: writing to Chromium failed (%lu)", error);
        to_.reset();
        return false;
      }
      if (!Finish(to_.get(), &op, &n)) return false;
    } else if (!GetOverlappedResult(to_.get(), &op, &n, FALSE)) {
      return false;
    }
    sent += n;
  }
  return true;
}

void DevToolsPipe::ReadLoop() {
  PipeMessageReader reader(kMaxMessage);
  winfx::UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::string reason;
  std::vector<char> buf(1 << 16);
  while (done && reason.empty()) {
    OVERLAPPED op = {};
    op.hEvent = done.get();
    ResetEvent(done.get());
    DWORD n = 0;
    if (!ReadFile(from_.get(), buf.data(), static_cast<DWORD>(buf.size()), &n, &op)) {
      const DWORD error = GetLastError();
      if (error == ERROR_IO_PENDING) {
        if (!Finish(from_.get(), &op, &n)) {
          if (WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0) return;  // Close(): no word
          n = 0;
        }
      } else {
        n = 0;
      }
    } else {
      GetOverlappedResult(from_.get(), &op, &n, FALSE);
    }
    if (n == 0) {
      const std::string rest = reader.AtEnd();
      reason = rest.empty() ? "Chromium closed the connection" : rest;
      break;
    }
    reader.Append(buf.data(), n);
    std::string message, error;
    PipeRead r;
    while ((r = reader.Next(&message, &error)) == PipeRead::kMessage) on_message_(std::move(message));
    if (r == PipeRead::kTooLong) reason = error;
  }
  if (!done) reason = "no event for reading";
  if (WaitForSingleObject(stop_.get(), 0) != WAIT_OBJECT_0) on_closed_(reason);
}

void DevToolsPipe::Close() {
  closing_ = true;
  if (stop_) SetEvent(stop_.get());
  if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
  std::lock_guard<std::mutex> guard(send_lock_);
  to_.reset();
  from_.reset();
}
