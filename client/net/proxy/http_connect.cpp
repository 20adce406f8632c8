#include "http_connect.h"

#include <cstdio>
#include <utility>

#include "base64.h"
#include "response_header.h"

std::string BasicAuthorizationLine(const std::string& user, const std::string& password) {
  if (user.empty() || password.empty()) return std::string();
  return "Proxy-Authorization: Basic " + Base64Encode(user + ":" + password);
}

std::string InsertLastHeaderLine(const std::string& request, const std::string& line) {
  if (line.empty()) return request;
  const size_t end = request.rfind("\r\n\r\n");
  if (end == std::string::npos) return request;
  return request.substr(0, end + 2) + line + "\r\n" + request.substr(end + 2);
}

std::string BuildConnectRequest(const std::string& dottedAddress, int port, const std::string& authLine) {
  char request[512];
  std::snprintf(request, sizeof request,
                "CONNECT %s:%d HTTP/1.1\r\nContent-Type: text/html\r\nProxy-Connection: Keep-Alive\r\n"
                "Content-length: 0\r\n\r\n",
                dottedAddress.c_str(), port);
  return InsertLastHeaderLine(request, authLine);
}

bool IsHeaderComplete(const std::string& header) {
  const size_t n = header.size();
  return (n >= 4 && header.compare(n - 4, 4, "\r\n\r\n") == 0) || (n >= 2 && header.compare(n - 2, 2, "\n\n") == 0);
}

int ResponseStatus(const std::string& header) {
  const size_t lineEnd = header.find_first_of("\r\n");
  const std::string line = header.substr(0, lineEnd);
  size_t pos = line.find(' ');
  if (pos == std::string::npos) return -1;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  int status = 0, digits = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && digits < 3) {
    status = status * 10 + (line[pos] - '0');
    ++pos;
    ++digits;
  }
  if (digits == 0 || (pos < line.size() && line[pos] != ' ')) return -1;
  return status;
}

bool FindHeaderValue(const std::string& header, const std::string& name, std::string* value) {
  if (name.empty()) return false;
  const size_t at = header.find(name + ":");
  if (at == std::string::npos) return false;
  size_t pos = at + name.size() + 1;
  if (pos < header.size() && header[pos] == ' ') ++pos;
  const size_t end = header.find_first_of("\r\n", pos);
  *value = header.substr(pos, (end == std::string::npos ? header.size() : end) - pos).substr(0, 127);
  return true;
}

namespace {

enum HttpConnectState { kStart, kRequestSent, kHeader };
const char* const kHttpConnectStateNames[] = {"start", "request sent", "header"};

class HttpConnectHandshake : public HandshakeMachine<HttpConnectState> {
 public:
  explicit HttpConnectHandshake(std::string request)
      : HandshakeMachine("http connect", kHttpConnectStateNames), request_(std::move(request)) {}

 private:
  HandshakeStep Step(HttpConnectState state, const uint8_t* received, size_t n) override {
    switch (state) {
      case kStart:
        SetState(kRequestSent);
        return HandshakeStep::Send(std::vector<uint8_t>(request_.begin(), request_.end()));
      case kRequestSent:
        SetState(kHeader);
        return HandshakeStep::Receive(4);
      case kHeader: {
        if (!received || n == 0) return Fail("expected response bytes");
        if (reader_.Feed(reinterpret_cast<const char*>(received), n) == ResponseHeaderReader::kFailed)
          return Fail(reader_.cause());
        if (reader_.status() == ResponseHeaderReader::kNeedMore) return HandshakeStep::Receive(reader_.Want());
        const std::string& header = reader_.header();
        const int status = ResponseStatus(header);
        if (status != 200) {
          const std::string line = header.substr(0, header.find_first_of("\r\n"));
          return Fail("proxy answered " + std::to_string(status) + " (" + line + ")");
        }
        return Finish();
      }
    }
    return Fail("unknown state");
  }

  std::string request_;
  ResponseHeaderReader reader_;
};

}  // namespace

std::unique_ptr<Handshake> MakeHttpConnectHandshake(const std::string& dottedAddress, int port,
                                                    const std::string& authLine) {
  return std::make_unique<HttpConnectHandshake>(BuildConnectRequest(dottedAddress, port, authLine));
}
