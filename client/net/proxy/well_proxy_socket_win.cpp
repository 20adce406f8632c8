#include "well_proxy_socket_win.h"

#include "lang_rsc_win.h"
#include "msg_header.h"
#include "well_proxy_files_win.h"

// The socket operations the route decision works with.
class CWellProxySocket::Route : public RelayConnection {
 public:
  explicit Route(CWellProxySocket& socket) : s_(socket) {}
  bool ConnectServer(const std::string& host, int port, bool showErrors) override {
    return s_.CQVSocket::ConnectServer(host.c_str(), port, showErrors ? 1 : 0) != 0;
  }
  bool RunHandshake(Handshake& handshake) override { return s_.RunHandshake(handshake) != 0; }
  void Close() override { s_.Close(); }
  bool SendPortHeader(uint32_t gamePort, uint32_t companion) override {
    std::vector<uint8_t> header = BuildP80Header(gamePort, companion);
    return s_.SendMsg(header.data(), ReplyTo::None()) != 0;
  }
  bool UserCancelled() const override { return s_.userCancelled_; }
  void ClearOutsideCancel() override { s_.ClearCancelFlag(); }
  void SetPortOverride(int port, uint32_t companion) override { s_.SetPortOverride(port, companion); }
  bool ShowErrors() const override { return s_.showErrors != 0; }
  void SetShowErrors(bool show) override { s_.showErrors = show ? 1 : 0; }
  int SetTimeout(int seconds) override { return s_.SetTimeout(seconds); }
  int P80Port(int gamePort) override { return ::P80Port(gamePort); }

 private:
  CWellProxySocket& s_;
};

CWellProxySocket::CWellProxySocket() : settings_(ReadWellProxySettings()) { Init(); }

CWellProxySocket::CWellProxySocket(const WellProxySettings& settings) : settings_(settings) { Init(); }

CWellProxySocket::~CWellProxySocket() = default;

void CWellProxySocket::Init() {
  if (settings_.log > 0) log_.Open(settings_.shareFolder + "WellProxy.log");
  allowTunnel = true;
}

int CWellProxySocket::ConnectServer(const char* host, int port, int showErrors) {
  WellProxyFilesWin files(settings_.shareFolder);
  Route connection(*this);
  WellProxyRoute route(settings_, files, connection, log_);
  return route.ConnectServer(host ? host : "", port, showErrors != 0);
}

void CWellProxySocket::Close() {
  userCancelled_ = cancelled != 0;
  CQVSocket::Close();
}

void CWellProxySocket::OnClose(int error) {
  CQVSocket::OnClose(error);
  log_.Write("[连接]收到OnClose消息网络断开");
}
