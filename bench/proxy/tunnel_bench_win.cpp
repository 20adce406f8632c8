// Connect time and small-message round trip through the real socket under Wine, for each
// route of the HTTP tunnel next to the direct one: direct, CONNECT through tinyproxy, the
// GET/POST pair straight to the tunnel server stand-in, and the pair through tinyproxy
// (CONNECT refused). A connect ends when the game port's greeting has been read; a round
// trip is 4 bytes sent and their echo read back.
// Run: python3 tests/proxy_peers.py run -- scripts/wine-run build/win/bin/http_tunnel_bench_win.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "folders_win.h"
#include "log_file.h"
#include "peer_env.h"
#include "qv_socket_win.h"

CLogFile g_logFile("http_tunnel_bench.log");

namespace {

// type < 0: no tunnel.
void SetTunnel(int type, int server, int httpProxy) {
  HKEY key;
  RegCreateKeyExA(HKEY_CURRENT_USER, winfx::kSharedProxyKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  auto dword = [&](const char* n, DWORD v) { RegSetValueExA(key, n, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4); };
  auto str = [&](const char* n, const std::string& v) {
    RegSetValueExA(key, n, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), static_cast<DWORD>(v.size() + 1));
  };
  dword("ProxyEnable", type < 0 ? 0 : 1);
  dword("SocksVersion", 1);
  dword("HttpProxyType", type < 0 ? 0 : type);
  str("TransServer", "127.0.0.1");
  dword("TransServerPort", server);
  str("HttpProxyServer", "127.0.0.1");
  dword("HttpProxyPort", httpProxy);
  RegCloseKey(key);
}

double Ms(LARGE_INTEGER a, LARGE_INTEGER b) {
  static LARGE_INTEGER f = [] {
    LARGE_INTEGER q;
    QueryPerformanceFrequency(&q);
    return q;
  }();
  return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
  const int trips = 200;
  if (!PeerPort("GAME")) {
    std::printf("run through tests/proxy_peers.py\n");
    return 2;
  }
  CQVSocket::SocketInit();
  struct Route {
    const char* name;
    int type, server, proxy;
  } routes[] = {
      {"direct", -1, 0, 0},
      {"CONNECT through tinyproxy", 2, PeerPort("TUNNEL"), PeerPort("HTTP")},
      {"GET/POST to the tunnel server", 0, PeerPort("TUNNEL"), 0},
      {"GET/POST through tinyproxy", 2, PeerPort("TUNNEL"), PeerPort("HTTP_NOCONNECT")},
  };
  std::printf("%-32s %12s %14s   (medians; %d connects, %d round trips)\n", "route", "connect ms", "round trip ms",
              rounds, trips);
  for (const Route& r : routes) {
    SetTunnel(r.type, r.server, r.proxy);
    std::vector<double> connects, rtts;
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
      CQVSocket s;
      s.allowTunnel = true;
      char greeting[6];
      LARGE_INTEGER t0, t1;
      QueryPerformanceCounter(&t0);
      if (!s.ConnectServer("127.0.0.1", PeerPort("GAME"), 0) || !s.ReceiveExact(greeting, 6)) {
        ++failures;
        continue;
      }
      QueryPerformanceCounter(&t1);
      connects.push_back(Ms(t0, t1));
      if (i == 0) {
        for (int k = 0; k < trips; ++k) {
          char echo[4];
          QueryPerformanceCounter(&t0);
          if (s.Send("ping", 4) != 4 || !s.ReceiveExact(echo, 4)) {
            ++failures;
            break;
          }
          QueryPerformanceCounter(&t1);
          rtts.push_back(Ms(t0, t1));
        }
      }
      s.Close();
    }
    std::printf("%-32s %12.2f %14.3f%s\n", r.name, Median(connects), Median(rtts),
                failures ? "   (failures!)" : "");
  }
  SetTunnel(-1, 0, 0);
  return 0;
}
