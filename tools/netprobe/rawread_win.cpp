// rawread: the plain Winsock reader the benchmark compares the socket with. Connects, reads
// BYTES bytes with blocking 64 KB reads and prints how long that took.
//   rawread HOST PORT BYTES [framed|inflate|plain] [go]
// framed: header then body, one read each, as a reader that never reads past a message.
// inflate: 64 KB reads, and every compressed message (bit 30) inflated with zlib into a
// buffer kept between messages: the least any reader of compressed messages must do.
// go: sends a bodiless message 0x2FE first (the benchmark's stand-in floods on it).
#include <winsock2.h>
#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

unsigned Le32(const char* p) {
  unsigned v;
  std::memcpy(&v, p, 4);
  return v;
}

// Cuts whole messages out of `stream` from `pos`, inflating compressed ones; returns how many
// were handled.
long InflateWhole(std::vector<char>& stream, size_t* pos, size_t end, std::vector<unsigned char>* out) {
  long n = 0;
  for (;;) {
    if (end - *pos < 8) return n;
    const char* p = stream.data() + *pos;
    const unsigned id = Le32(p), length = Le32(p + 4);
    const size_t header = (id & 0x80000000u) ? 12 : 8;
    if (end - *pos < header || end - *pos - header < length) return n;
    if ((id & 0x40000000u) && id != 0xFFFFFFFFu && length >= 4) {
      uLongf want = Le32(p + header);
      if (out->size() < want) out->resize(want);
      if (uncompress(out->data(), &want, reinterpret_cast<const Bytef*>(p + header + 4), length - 4) != Z_OK) {
        std::printf("rawread: inflate failed\n");
        std::exit(1);
      }
    }
    *pos += header + length;
    ++n;
  }
}

}  // namespace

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
  const std::string mode = argc > 4 ? argv[4] : "";
  const bool framed = mode == "framed", inflate = mode == "inflate";
  std::vector<char> buf(65536);
  std::vector<char> stream;  // inflate: bytes not yet cut into messages
  std::vector<unsigned char> out;
  size_t pos = 0;
  long messages = 0;
  long long got = 0;
  LARGE_INTEGER f, t0, t1, first = {};
  QueryPerformanceFrequency(&f);
  // "go": a bodiless message 0x2FE first, for a stand-in that starts its flood on it.
  if (argc > 5 && std::string(argv[5]) == "go") {
    const unsigned go[2] = {0x2FE, 0};
    send(s, reinterpret_cast<const char*>(go), sizeof go, 0);
  }
  QueryPerformanceCounter(&t0);
  bool started = false;
  auto Started = [&] {
    if (!started) QueryPerformanceCounter(&first);
    started = true;
  };
  while (got < want) {
    int ask = static_cast<int>(buf.size());
    if (framed) {
      int h = 0;
      while (h < 8) {
        int n = recv(s, buf.data() + h, 8 - h, 0);
        if (n <= 0) break;
        Started();
        h += n;
      }
      got += h;
      ask = static_cast<int>(*reinterpret_cast<unsigned*>(buf.data() + 4));
      if (ask == 0) continue;
    }
    int n = recv(s, buf.data(), ask, framed ? MSG_WAITALL : 0);
    if (n <= 0) break;
    Started();
    got += n;
    if (inflate) {
      if (pos > 0) {
        stream.erase(stream.begin(), stream.begin() + pos);
        pos = 0;
      }
      stream.insert(stream.end(), buf.data(), buf.data() + n);
      messages += InflateWhole(stream, &pos, stream.size(), &out);
    }
  }
  QueryPerformanceCounter(&t1);
  std::printf("rawread %lld bytes in %.1f ms (from the first byte %.1f ms)", got,
              (t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart, (t1.QuadPart - first.QuadPart) * 1000.0 / f.QuadPart);
  if (inflate) std::printf(" (%ld messages inflated)", messages);
  std::printf("\n");
  closesocket(s);
  return 0;
}
