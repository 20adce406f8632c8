// rawread: the plain Winsock reader the benchmark compares the socket with. Connects, reads
// BYTES bytes with blocking 64 KB reads and prints how long that took.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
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
  const DWORD start = GetTickCount();
  while (got < want) {
    int n = recv(s, buf.data(), static_cast<int>(buf.size()), 0);
    if (n <= 0) break;
    got += n;
  }
  std::printf("rawread %lld bytes in %lu ms\n", got, GetTickCount() - start);
  closesocket(s);
  return 0;
}
