#include "devtools_socket_win.h"

#include <ws2tcpip.h>

#include "frame_decode.h"
#include "log_file.h"
#include "ws_frame.h"
#include "ws_handshake.h"

namespace {

constexpr size_t kMaxMessage = 64u << 20;  // screenshots of large panes stay well below

struct WinsockUser {
  bool ok;
  WinsockUser() {
    WSADATA data;
    ok = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockUser() {
    if (ok) WSACleanup();
  }
};

WinsockUser& Winsock() {
  static WinsockUser user;
  return user;
}

}  // namespace

DevToolsSocket::~DevToolsSocket() { Close(); }

bool DevToolsSocket::Open(int port, const std::string& path, OnMessage on_message,
                          OnClosed on_closed) {
  if (!Winsock().ok) {
    TLOG("DevTools: Windows Sockets unavailable");
    return false;
  }
  socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket_ == INVALID_SOCKET) {
    TLOG("DevTools: socket failed (%d)", WSAGetLastError());
    return false;
  }
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    TLOG("DevTools: connect to port %d failed (%d)", port, WSAGetLastError());
    Close();
    return false;
  }
  BOOL nodelay = TRUE;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&nodelay), sizeof nodelay);

  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  mask_seed_ = static_cast<uint32_t>(now.QuadPart) ^ GetCurrentProcessId() ^ 0x9E3779B9u;
  std::string key_bytes;
  for (int i = 0; i < 16; ++i) key_bytes.push_back(static_cast<char>((mask_seed_ >> (i % 4 * 8)) + i * 37));
  if (!SendRaw(WsUpgradeRequest("127.0.0.1", port, path, Base64Encode(key_bytes)))) {
    TLOG("DevTools: sending the upgrade failed (%d)", WSAGetLastError());
    Close();
    return false;
  }
  std::string answer;
  char buf[4096];
  while (true) {
    const int n = recv(socket_, buf, sizeof buf, 0);
    if (n <= 0) {
      TLOG("DevTools: connection closed during the upgrade (%d)", WSAGetLastError());
      Close();
      return false;
    }
    answer.append(buf, n);
    size_t consumed = 0;
    std::string status;
    const WsUpgrade r = WsParseUpgradeResponse(answer.data(), answer.size(), &consumed, &status);
    if (r == WsUpgrade::kNeedMore) continue;
    if (r == WsUpgrade::kRefused) {
      TLOG("DevTools: upgrade refused: %s", status.c_str());
      Close();
      return false;
    }
    answer.erase(0, consumed);
    break;
  }
  on_message_ = std::move(on_message);
  on_closed_ = std::move(on_closed);
  reader_ = std::thread([this, rest = std::move(answer)]() mutable { ReadLoop(std::move(rest)); });
  return true;
}

bool DevToolsSocket::SendRaw(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const int n = send(socket_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

bool DevToolsSocket::Send(const std::string& text) {
  std::lock_guard<std::mutex> guard(send_lock_);
  if (socket_ == INVALID_SOCKET) return false;
  mask_seed_ = mask_seed_ * 1664525u + 1013904223u;
  return SendRaw(WsBuildFrame(WsOpcode::kText, text, mask_seed_));
}

void DevToolsSocket::ReadLoop(std::string pending) {
  const SOCKET s = socket_;  // Close() clears the member; recv then fails and ends the loop
  WsMessageAssembler assembler;
  std::string reason = "connection closed";
  char buf[65536];
  while (true) {
    size_t offset = 0;
    bool failed = false;
    while (true) {
      WsFrame frame;
      size_t consumed = 0;
      std::string error;
      const WsParse r = WsParseFrame(reinterpret_cast<const uint8_t*>(pending.data()) + offset,
                                     pending.size() - offset, kMaxMessage, &frame, &consumed, &error);
      if (r == WsParse::kNeedMore) break;
      if (r == WsParse::kError) {
        reason = "bad frame: " + error;
        failed = true;
        break;
      }
      offset += consumed;
      WsOpcode op;
      std::string message;
      const auto a = assembler.Add(std::move(frame), &op, &message, &error);
      if (a == WsMessageAssembler::Result::kError) {
        reason = "bad message: " + error;
        failed = true;
        break;
      }
      if (a == WsMessageAssembler::Result::kMessage && op == WsOpcode::kText) {
        on_message_(std::move(message));
      } else if (a == WsMessageAssembler::Result::kControl) {
        if (op == WsOpcode::kPing) {
          std::lock_guard<std::mutex> guard(send_lock_);
          if (socket_ != INVALID_SOCKET) SendRaw(WsBuildFrame(WsOpcode::kPong, message, mask_seed_));
        } else if (op == WsOpcode::kClose) {
          reason = "closed by Chromium";
          failed = true;
          break;
        }
      }
    }
    if (failed) break;
    pending.erase(0, offset);
    const int n = recv(s, buf, sizeof buf, 0);
    if (n <= 0) break;
    pending.append(buf, n);
  }
  on_closed_(reason);
}

void DevToolsSocket::Close() {
  SOCKET s;
  {
    std::lock_guard<std::mutex> guard(send_lock_);
    s = socket_;
    socket_ = INVALID_SOCKET;
  }
  if (s != INVALID_SOCKET) {
    shutdown(s, SD_BOTH);
    closesocket(s);
  }
  if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
}
