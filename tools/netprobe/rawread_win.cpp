// rawread: the plain Winsock reader the benchmark compares the socket with. Connects, reads
// BYTES bytes with blocking 64 KB reads and prints how long that took.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  WSADATA d;
  WSAStartup(MAKEWORD(2, 2), &d);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr(argv[1]);
  a.sin_port = htons(static_cast<u_short>(std::atoi(argv[2])));
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
  const long long want = std::atoll(argv[3]);
  std::vector<char> buf(65536);
  long long got = 0;
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  // "framed": header then body, one recv each, as a reader that never reads past a message.
  const bool framed = argc > 4 && std::string(argv[4]) == "framed";
  while (got < want) {
    int ask = static_cast<int>(buf.size());
    if (framed) {
      int h = 0;
      while (h < 8) {
        int n = recv(s, buf.data() + h, 8 - h, 0);
        if (n <= 0) break;
        h += n;
      }
      got += h;
      ask = static_cast<int>(*reinterpret_cast<unsigned*>(buf.data() + 4));
      if (ask == 0) continue;
    }
    int n = recv(s, buf.data(), ask, framed ? MSG_WAITALL : 0);
    if (n <= 0) break;
    got += n;
  }
  QueryPerformanceCounter(&t1);
  std::printf("rawread %lld bytes in %.1f ms\n", got, (t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart);
  closesocket(s);
  return 0;
}
