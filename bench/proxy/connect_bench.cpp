// Connect time natively (blocking POSIX driver, loopback): direct, through SOCKS5 without
// and with user name/password, and the relay route (SOCKS5 relay with credentials, then
// the port-80 service stand-in). Each connect ends when the game port's first bytes arrive.
// Run: python3 tests/proxy_peers.py run -- build/native/bin/proxy_connect_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "posix_peer.h"
#include "socks.h"
#include "well_proxy_names.h"
#include "well_proxy_route.h"

namespace {

const std::string kGreeting = "GAME";

class NoFiles : public WellProxyFiles {
 public:
  std::map<std::string, std::string> lang;
  std::optional<std::string> LangRscWellProxy(const std::string& key) override {
    auto it = lang.find(key);
    return it == lang.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  std::optional<std::string> Dat(const std::string&, const std::string&) override { return std::string("1"); }
  bool WriteDat(const std::string&, const std::string&, const std::string&) override { return true; }
};

class Connection : public RelayConnection {
 public:
  int fd = -1, p80 = 0;
  ~Connection() override { Close(); }
  bool ConnectServer(const std::string&, int port, bool) override { return (fd = ConnectLoopback(port)) >= 0; }
  bool RunHandshake(Handshake& h) override { return RunBlocking(fd, h).kind == HandshakeStep::kDone; }
  void Close() override {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  bool SendPortHeader(uint32_t port, uint32_t companion) override {
    uint32_t words[4] = {0x663, 8, port, companion};
    return SendAll(fd, reinterpret_cast<uint8_t*>(words), sizeof words);
  }
  bool UserCancelled() const override { return false; }
  void ClearOutsideCancel() override {}
  void SetPortOverride(int, uint32_t) override {}
  bool ShowErrors() const override { return false; }
  void SetShowErrors(bool) override {}
  int SetTimeout(int) override { return 30; }
  int P80Port(int) override { return p80; }
};

bool ReadGreeting(int fd) {
  std::string got(kGreeting.size(), '\0');
  return fd >= 0 && ReceiveExact(fd, reinterpret_cast<uint8_t*>(&got[0]), got.size()) && got == kGreeting;
}

void Measure(const char* name, int rounds, const std::function<bool()>& once) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!once()) {
      std::printf("%-34s FAILED\n", name);
      return;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  std::printf("%-34s median %.3f ms  mean %.3f ms  p90 %.3f ms  (%d connects)\n", name, ms[ms.size() / 2],
              sum / ms.size(), ms[ms.size() * 9 / 10], rounds);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  if (!PeerPort("DANTE")) {
    std::fprintf(stderr, "run through tests/proxy_peers.py run -- %s\n", argv[0]);
    return 2;
  }
  GreetingEchoServer game(kGreeting);
  const std::string user = std::getenv("TESS_PROXY_USER"), pass = std::getenv("TESS_PROXY_PASS");

  Measure("direct", rounds, [&] {
    Fd fd(ConnectLoopback(game.port()));
    return ReadGreeting(fd.get());
  });
  Measure("SOCKS5 no auth (dante)", rounds, [&] {
    Fd fd(ConnectLoopback(PeerPort("DANTE")));
    auto h = MakeSocks5Handshake("127.0.0.1", game.port(), 0, "", "");
    return RunBlocking(fd.get(), *h).kind == HandshakeStep::kDone && ReadGreeting(fd.get());
  });
  Measure("SOCKS5 user/password (microsocks)", rounds, [&] {
    Fd fd(ConnectLoopback(PeerPort("SOCKS5_AUTH")));
    auto h = MakeSocks5Handshake("127.0.0.1", game.port(), 0, user, pass);
    return RunBlocking(fd.get(), *h).kind == HandshakeStep::kDone && ReadGreeting(fd.get());
  });
  WellProxySettings settings;
  settings.relayPort = PeerPort("SOCKS5_AUTH");
  settings.wellUser = user;
  settings.wellPwd = pass;
  NoFiles files;
  files.lang["1"] = "127.0.0.1;" + std::to_string(game.port());
  WellProxyLog noLog;
  Measure("relay route + port-80 stand-in", rounds, [&] {
    Connection connection;
    connection.p80 = PeerPort("P80");
    WellProxyRoute route(settings, files, connection, noLog);
    return route.ConnectServer("127.0.0.1", game.port(), false) == 1 && ReadGreeting(connection.fd);
  });
  settings.relayPort = PeerPort("DANTE");
  settings.wellUser.clear();
  settings.wellPwd.clear();
  Measure("relay route (dante as relay) + p80", rounds, [&] {
    Connection connection;
    connection.p80 = PeerPort("P80");
    WellProxyRoute route(settings, files, connection, noLog);
    return route.ConnectServer("127.0.0.1", game.port(), false) == 1 && ReadGreeting(connection.fd);
  });
  return 0;
}
