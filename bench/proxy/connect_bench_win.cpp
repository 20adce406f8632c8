// Connect time through the real socket under Wine: direct, through the user's SOCKS5 proxy
// (dante; microsocks with user name/password) and through the relay route (microsocks as the
// relay). Each connect ends when the game port's greeting has been read.
// Run: python3 tests/proxy_peers.py run -- scripts/wine-run build/win/bin/proxy_connect_bench_win.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "folders_win.h"
#include "log_file.h"
#include "peer_env.h"
#include "well_proxy_names.h"
#include "well_proxy_socket_win.h"

CLogFile g_logFile("proxy_connect_bench.log");

namespace {

void SetSocks(bool on, int port, const std::string& user, const std::string& password) {
  HKEY key;
  RegCreateKeyExA(HKEY_CURRENT_USER, winfx::kSharedProxyKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  auto dword = [&](const char* n, DWORD v) { RegSetValueExA(key, n, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4); };
  auto str = [&](const char* n, const std::string& v) {
    RegSetValueExA(key, n, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), static_cast<DWORD>(v.size() + 1));
  };
  if (on) {
    dword("ProxyEnable", 1);
    dword("SocksVersion", 5);
    str("SocksServer", "127.0.0.1");
    dword("SocksPort", port);
    str("UserName", user);
    str("Password", password);
  } else {
    for (const char* n : {"ProxyEnable", "SocksVersion", "SocksServer", "SocksPort", "UserName", "Password"})
      RegDeleteValueA(key, n);
  }
  RegCloseKey(key);
}

bool ConnectAndGreet(CQVSocket& socket) {
  if (!socket.ConnectServer("127.0.0.1", PeerPort("GAME"), 0)) return false;
  char greeting[6];
  const bool ok = socket.ReceiveExact(greeting, sizeof greeting) != 0;
  socket.Close();
  return ok;
}

void Measure(const char* name, int rounds, const std::function<bool()>& once) {
  std::vector<double> ms;
  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  for (int i = 0; i < rounds; ++i) {
    QueryPerformanceCounter(&a);
    if (!once()) {
      std::printf("%-36s FAILED\n", name);
      return;
    }
    QueryPerformanceCounter(&b);
    ms.push_back(1000.0 * (b.QuadPart - a.QuadPart) / f.QuadPart);
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  std::printf("%-36s median %.2f ms  mean %.2f ms  p90 %.2f ms  (%d connects)\n", name, ms[ms.size() / 2],
              sum / ms.size(), ms[ms.size() * 9 / 10], rounds);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  if (!PeerPort("GAME")) {
    std::fprintf(stderr, "run through tests/proxy_peers.py\n");
    return 2;
  }
  CQVSocket::SocketInit();
  SetSocks(false, 0, "", "");
  Measure("direct (CQVSocket)", rounds, [] {
    CQVSocket s;
    return ConnectAndGreet(s);
  });
  SetSocks(true, PeerPort("DANTE"), "", "");
  Measure("SOCKS5 no auth (dante)", rounds, [] {
    CQVSocket s;
    return ConnectAndGreet(s);
  });
  SetSocks(true, PeerPort("SOCKS5_AUTH"), PeerEnv("TESS_PROXY_USER"), PeerEnv("TESS_PROXY_PASS"));
  Measure("SOCKS5 user/password (microsocks)", rounds, [] {
    CQVSocket s;
    return ConnectAndGreet(s);
  });
  SetSocks(false, 0, "", "");

  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string share = std::string(temp) + "tess_relay_bench\\";
  CreateDirectoryA(share.c_str(), nullptr);
  const std::string game = std::to_string(PeerPort("GAME"));
  FILE* f = std::fopen((share + "langrsc.ini").c_str(), "w");
  std::fprintf(f, "[WellProxy]\n1=127.0.0.1;%s\n", game.c_str());
  std::fclose(f);
  f = std::fopen((share + "WellProxy.dat").c_str(), "w");
  std::fprintf(f, "[%s]\n%s=1\n", ScrambleName(game).c_str(), ScrambleName("127.0.0.1").c_str());
  std::fclose(f);
  WellProxySettings settings;
  settings.shareFolder = share;
  settings.relayPort = PeerPort("SOCKS5_AUTH");
  settings.wellUser = PeerEnv("TESS_PROXY_USER");
  settings.wellPwd = PeerEnv("TESS_PROXY_PASS");
  Measure("relay route (microsocks as relay)", rounds, [&] {
    CWellProxySocket s(settings);
    return ConnectAndGreet(s);
  });
  // dante sends its reply and the target's first bytes without the Nagle wait microsocks
  // runs into (reply and greeting written separately, then the client's delayed ACK).
  settings.relayPort = PeerPort("DANTE");
  settings.wellUser.clear();
  settings.wellPwd.clear();
  Measure("relay route (dante as relay)", rounds, [&] {
    CWellProxySocket s(settings);
    return ConnectAndGreet(s);
  });
  DeleteFileA((share + "langrsc.ini").c_str());
  DeleteFileA((share + "WellProxy.dat").c_str());
  RemoveDirectoryA(share.c_str());
  return 0;
}
