// The DevTools connection to Chromium over its pipe transport: commands written to one FIFO,
// replies and events read from the other by a reader thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine_core.h"
#include "handles_win.h"

class DevToolsPipe : public DevToolsTransport {
 public:
  // The two ends, opened for overlapped I/O.
  DevToolsPipe(winfx::UniqueHandle to_chromium, winfx::UniqueHandle from_chromium)
      : to_(std::move(to_chromium)), from_(std::move(from_chromium)) {}
  ~DevToolsPipe() override;
  DevToolsPipe(const DevToolsPipe&) = delete;
  DevToolsPipe& operator=(const DevToolsPipe&) = delete;

  // Starts reading. Callbacks run on the reader thread; on_closed runs once, when the stream
  // ends or breaks, never after Close().
  bool Start(OnMessage on_message, OnClosed on_closed) override;
  // Any thread. False once the connection is gone or being closed.
  bool Send(const std::string& text) override;
  // Ends the connection: pending reads and writes are cancelled, the reader thread is joined.
  // Returns promptly even when Chromium reads or writes nothing any more.
  void Close() override;

 private:
  void ReadLoop();
  // Waits for one overlapped operation on file, or cancels it once stop_ is set.
  bool Finish(HANDLE file, OVERLAPPED* op, DWORD* bytes);

  winfx::UniqueHandle to_;
  winfx::UniqueHandle from_;
  winfx::UniqueHandle stop_;  // manual-reset: Close() was called
  winfx::UniqueHandle sent_;  // the writes' event, kept (used under send_lock_)
  std::atomic<bool> closing_{false};  // Close() began: stop_ without asking the system
  std::mutex send_lock_;
  std::thread reader_;
  OnMessage on_message_;
  OnClosed on_closed_;
};
