// Proxy replies as a hostile proxy could send them: the first byte picks the handshake
// (SOCKS4, SOCKS5 without and with credentials, HTTP CONNECT), the rest is the proxy's
// byte stream. Also the response-header helpers and the system proxy value over the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "http_connect.h"
#include "http_proxy_settings.h"
#include "socks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = data[0] % 4;
  const uint8_t* stream = data + 1;
  const size_t length = size - 1;

  std::unique_ptr<Handshake> handshake;
  switch (pick) {
    case 0: handshake = MakeSocks4Handshake("game.example", 6000, 0, "user"); break;
    case 1: handshake = MakeSocks5Handshake("10.0.0.1", 6000, 0, "", ""); break;
    case 2: handshake = MakeSocks5Handshake("game.example", 6000, -1, "user", "password"); break;
    default: handshake = MakeHttpConnectHandshake("10.0.0.1", 6000, BasicAuthorizationLine("u", "p")); break;
  }
  size_t used = 0;
  HandshakeStep step = handshake->Next(nullptr, 0);
  while (step.kind == HandshakeStep::kSend || step.kind == HandshakeStep::kReceive) {
    if (step.kind == HandshakeStep::kSend) {
      step = handshake->Next(nullptr, 0);
      continue;
    }
    if (step.count == 0 || step.count > length - used) break;  // the socket would wait here
    const uint8_t* chunk = stream + used;
    used += step.count;
    step = handshake->Next(chunk, step.count);
  }

  const std::string text(reinterpret_cast<const char*>(stream), length);
  ResponseStatus(text);
  IsHeaderComplete(text);
  std::string value;
  FindHeaderValue(text, "SERIALNO", &value);
  std::string host;
  int port = 0;
  ParseSystemProxyServer(text, &host, &port);
  return 0;
}
