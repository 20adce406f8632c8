// One WebSocket connection to Chromium's DevTools endpoint on loopback, with a reader thread.
#pragma once

#include <winsock2.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

class DevToolsSocket {
 public:
  using OnMessage = std::function<void(std::string&& text)>;
  using OnClosed = std::function<void(const std::string& reason)>;

  DevToolsSocket() = default;
  ~DevToolsSocket();
  DevToolsSocket(const DevToolsSocket&) = delete;
  DevToolsSocket& operator=(const DevToolsSocket&) = delete;

  // Connects to 127.0.0.1:port, upgrades path and starts reading. Callbacks run on the reader
  // thread. False (logged) on failure.
  bool Open(int port, const std::string& path, OnMessage on_message, OnClosed on_closed);
  // Any thread. False once the connection is gone.
  bool Send(const std::string& text);
  // Ends the connection and waits for the reader thread.
  void Close();

 private:
  void ReadLoop(std::string pending);
  bool SendRaw(const std::string& bytes);

  SOCKET socket_ = INVALID_SOCKET;
  std::mutex send_lock_;
  uint32_t mask_seed_ = 0;
  std::thread reader_;
  OnMessage on_message_;
  OnClosed on_closed_;
};
