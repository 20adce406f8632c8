// What the socket's Wine tests against real peers share (tests/proxy_peers.py starts the
// peers): the game stand-in's greeting and echo, registry values written for one case and
// removed after it, and a test base that skips without the peers.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "peer_env.h"
#include "qv_socket_win.h"
#include "registry_win.h"

// What the game server stand-in sends first.
inline const std::string kGreeting("GAME\x01\x02", 6);

// The greeting, then "ping" sent and echoed: kGreeting + "|ping", or what went wrong.
inline std::string GreetingAndEcho(CQVSocket& s) {
  std::string got(kGreeting.size(), '\0');
  if (!s.ReceiveExact(&got[0], static_cast<int>(got.size()))) return "<no greeting>";
  if (s.Send("ping", 4) != 4) return "<send failed>";
  std::string echo(4, '\0');
  if (!s.ReceiveExact(&echo[0], 4)) return "<no echo>";
  return got + "|" + echo;
}

// Values under a key of the current user for one case; the named ones are deleted after it.
class CaseValues {
 public:
  CaseValues(const char* path, std::initializer_list<const char*> names) : names_(names) {
    key_.Create(HKEY_CURRENT_USER, path);
  }
  ~CaseValues() {
    for (const char* name : names_) RegDeleteValueA(key_.Handle(), name);
  }
  void Dword(const char* name, DWORD value) { key_.WriteDword(name, value); }
  void String(const char* name, const std::string& value) { key_.WriteString(name, value.c_str()); }

 private:
  winfx::RegKey key_;
  std::vector<const char*> names_;
};

// Skips unless `peer` was started (the program runs outside tests/proxy_peers.py).
class PeerTest : public ::testing::Test {
 protected:
  explicit PeerTest(const char* peer = "GAME") : peer_(peer) {}
  static void SetUpTestSuite() { CQVSocket::SocketInit(); }
  void SetUp() override {
    if (!PeerPort(peer_)) GTEST_SKIP() << "run through tests/proxy_peers.py";
  }

 private:
  const char* peer_;
};
