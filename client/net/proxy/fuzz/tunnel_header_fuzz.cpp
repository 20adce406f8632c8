// A hostile tunnel server's or proxy's byte stream: the response-header reader over it in
// reads of the size the first byte picks, then the GET answer rules over what it read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "http_tunnel.h"
#include "response_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t chunk = data[0] % 6;
  const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string header;
  size_t consumed = 0;
  if (ReadResponseHeader(stream, chunk, &header, &consumed) == ResponseHeaderReader::kComplete) {
    if (header.size() > 1024 || consumed != header.size()) __builtin_trap();
    ReadTunnelGetAnswer(header);
  }
  ReadTunnelGetAnswer(stream);
  std::string host;
  int port = 0;
  ParseTunnelLocation(stream, &host, &port);
  return 0;
}
