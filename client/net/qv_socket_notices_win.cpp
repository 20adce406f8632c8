// CQVSocket: what the table notices do — status lines, boxes, notifications and the exit
// flags. The bodies are read by the portable decoders of table_notices.h.
#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app_win.h"
#include "lang_rsc_win.h"
#include "log_file.h"
#include "qv_socket_win.h"
#include "table_notices.h"
#include "wire_text.h"

namespace {

constexpr UINT kStrOffline = 29929, kStrBack = 29930, kStrExitRefused = 29944, kStrScoresHead = 29945,
               kStrTableClosed = 29934, kStrKicked = 29919;
constexpr UINT kStrTrusteeFailedEntered = 29940, kStrTrusteeFailed = 29941, kStrTrusteeFailedDetail = 29942,
               kStrTrusteeOwnEntered = 29943, kStrTrusteeOwnTimeout = 29946, kStrTrusteeOwnOther = 29947;

bool MainWindowVisible() {
  winfx::App* app = winfx::App::Get();
  HWND main = app ? app->MainWindow() : nullptr;
  return main && IsWindowVisible(main);
}

// Brackets a modal box: nothing is received while it is up.
class ReceiveOff {
 public:
  explicit ReceiveOff(CQVSocket* s) : s_(s) { s_->DisableReceive(); }
  ~ReceiveOff() { s_->EnableReceive(); }

 private:
  CQVSocket* s_;
};

}  // namespace

void CQVSocket::Status(const char* format, ...) {
  if (!statusSink_) return;
  char line[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  statusSink_(statusContext_, line);
}

std::string CQVSocket::FormatString(UINT id, ...) {
  winfx::App* app = winfx::App::Get();
  const std::string format = app ? app->LoadText(id) : std::string();
  if (format.empty()) {
    TLOG("string %u missing", id);
    return std::string();
  }
  char text[2048];
  va_list ap;
  va_start(ap, id);
  std::vsnprintf(text, sizeof text, format.c_str(), ap);
  va_end(ap);
  return text;
}

void CQVSocket::PostCloseToMainWindow() {
  winfx::App* app = winfx::App::Get();
  HWND main = app ? app->MainWindow() : nullptr;
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
}

int CQVSocket::DispatchTableNotice(const Message& m) {
  const uint8_t* body = m.body();
  const size_t size = m.bodySize();
  switch (m.id()) {
    case notice::kProcessRegister: OnProcessRegister(m); return 1;
    case notice::kServerText: OnServerText(m); return 1;
    case notice::kUserOffline:
    case notice::kUserBack: {
      const notice::Decoded<std::string> name = notice::DecodePlayerName(body, size);
      if (!name) {
        TLOG("message 0x%X ignored: %s", m.id(), name.error);
        return 1;
      }
      if (m.id() == notice::kUserOffline) {
        Status("[%s] 断线了...", name.value.c_str());
        OnUserOffline(m);
      } else {
        Status("[%s] 断线后回来了", name.value.c_str());
        OnUserReturned(m);
      }
      return 1;
    }
    case notice::kQuitFlag: {
      const notice::Decoded<int32_t> flag = notice::DecodeQuitFlag(body, size);
      if (flag) quitAllowed = flag.value;
      else TLOG("message 0x22D ignored: %s", flag.error);
      return 1;
    }
    case notice::kQuestion: OnQuestion(m); return 1;
    case notice::kAddressRequest: OnAddressRequest(); return 1;
    case notice::kMessageBox: OnBoxRequest(m); return 1;
    case notice::kIdle:
    case notice::kIdleReply: return 1;
    case notice::kPopup:
      if (noticesEnabled) OnNoticePopup(m);
      return 1;
    case notice::kKicked: OnKicked(m); return 0;  // the subclasses see it too
    case notice::kTableClosed: OnServerShutdown(m); return 1;
    case notice::kPlayerLeft: {
      const notice::Decoded<std::string> name = notice::DecodePlayerName(body, size);
      OnPlayerLeft(m.result(), name ? name.value : std::string(), m);
      return 1;
    }
    case notice::kTrustee: OnTrusteeNotice(m); return 1;
    case notice::kFinalScores: OnFinalScores(m); return 1;
    case notice::kRefused: OnRefused(m); return 0;  // the subclasses see it too
    default: return -1;
  }
}

void CQVSocket::OnUserOffline(const Message& m) {
  const notice::Decoded<std::string> name = notice::DecodePlayerName(m.body(), m.bodySize());
  ReceiveOff off(this);
  ShowTextBox(FormatString(kStrOffline, name.value.c_str()).c_str(), 0, 5);
}

void CQVSocket::OnUserReturned(const Message& m) {
  const notice::Decoded<std::string> name = notice::DecodePlayerName(m.body(), m.bodySize());
  ReceiveOff off(this);
  ShowTextBox(FormatString(kStrBack, name.value.c_str()).c_str(), 0, 5);
}

void CQVSocket::OnTrusteeChanged(const Message&) {}
void CQVSocket::OnUserQuit(const Message&) {}

void CQVSocket::OnServerShutdown(const Message&) {
  quitAllowed = 1;
  serverEnded = 1;
  if (showErrors) {
    ReceiveOff off(this);
    ShowStringBox(kStrTableClosed, MB_ICONINFORMATION, 0);
  }
  PostCloseToMainWindow();
}

void CQVSocket::OnNoticePopup(const Message& m) {
  const notice::Decoded<notice::Popup> p = notice::DecodePopup(m.body(), m.bodySize());
  if (!p) {
    TLOG("pop-up notice ignored: %s", p.error);
    return;
  }
  if (p.value.address.empty()) return;
  // Only a web page is shown: a file, a script or a program named by the server never is.
  if (!notice::IsWebAddress(p.value.address)) {
    TLOG("pop-up notice \"%s\" not shown (not an http or https address): %s", p.value.title.c_str(),
         p.value.address.c_str());
    return;
  }
  ReceiveOff off(this);
  ShowNotice(p.value);
}

void CQVSocket::ShowNotice(const notice::Popup& p) {
  TLOG("pop-up notice \"%s\": %s (size %d x %d); no notice window here", p.title.c_str(), p.address.c_str(),
       p.layout1, p.layout2);
}

void CQVSocket::OnServerText(const Message& m) {
  const notice::Decoded<notice::ServerText> d = notice::DecodeServerText(m.body(), m.bodySize());
  if (!d) {
    TLOG("server text ignored: %s", d.error);
    return;
  }
  const notice::ServerText& t = d.value;
  bool linkAllowed = true;
  if (t.source != -1) {
    std::string text;
    if (t.source == 0) {
      text = t.text;
      if (!text.empty() && t.codePage != ClientCodePage()) {
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back('\0');
        ConvertReceivedText(buf.data(), buf.size(), t.codePage);
        text = buf.data();
      }
    } else {
      text = LangText(t.source);
    }
    ReceiveOff off(this);
    const int result = ShowTextBox(text.c_str(), t.style, 0);
    linkAllowed = result == t.expectedResult;
  }
  if (t.linkWord != -1 && linkAllowed && !t.link.empty()) OpenWebAddress(t.link);
  if (t.closeWord) Close();
  if (t.endWord) {
    quitAllowed = 1;
    serverEnded = 1;
    OnServerDrop();
  }
}

void CQVSocket::OpenWebAddress(const std::string& address) {
  // A server may only point the player at a web page: never a program, file or other scheme.
  if (!notice::IsWebAddress(address)) {
    TLOG("server link not opened (not an http or https address): %s", address.c_str());
    return;
  }
  TLOG("server link opened: %s", address.c_str());
  if (linkOpener_) {
    linkOpener_(address.c_str());
    return;
  }
  const HINSTANCE r = ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(r) <= 32)
    TLOG("server link %s could not be opened, error %d", address.c_str(), static_cast<int>(reinterpret_cast<INT_PTR>(r)));
}

void CQVSocket::OnQuestion(const Message& m) {
  const notice::Decoded<notice::Question> d = notice::DecodeQuestion(m.body(), m.bodySize());
  if (!d) {
    TLOG("question ignored: %s", d.error);
    return;
  }
  const notice::Question& q = d.value;
  if (!q.hasText) return;  // a bare question is not asked
  std::string input;
  int result;
  {
    ReceiveOff off(this);
    result = AskQuestion(q.text.c_str(), q.style, q.param, q.wantsInput ? &input : nullptr);
  }
  const std::vector<uint8_t> answer = notice::BuildQuestionAnswer(q.number, result, q.wantsInput, input);
  if (!SendMsg(answer.data())) TLOG("answer to question %u not sent, error %d", q.number, lastError);
}

void CQVSocket::OnAddressRequest() {
  sockaddr_in local = {};
  int len = sizeof local;
  if (!IsConnected() || getsockname(Handle(), reinterpret_cast<sockaddr*>(&local), &len) != 0 ||
      local.sin_family != AF_INET) {
    TLOG("local address unknown, error %d: request 0x231 not answered", WSAGetLastError());
    return;
  }
  uint8_t address[4];
  std::memcpy(address, &local.sin_addr.s_addr, 4);
  const std::vector<uint8_t> answer = notice::BuildAddressAnswer(address, ntohs(local.sin_port));
  SendMsg(answer.data());
}

void CQVSocket::OnBoxRequest(const Message& m) {
  const notice::Decoded<notice::BoxRequest> d = notice::DecodeBoxRequest(m.body(), m.bodySize());
  if (!d) {
    TLOG("message box ignored: %s", d.error);
    return;
  }
  ReceiveOff off(this);
  if (d.value.stringId) ShowStringBox(d.value.stringId, d.value.style, d.value.param);
  else ShowTextBox(d.value.text.c_str(), d.value.style, d.value.param);
}

void CQVSocket::OnPlayerLeft(uint32_t result, const std::string& name, const Message& m) {
  ReceiveOff off(this);
  if (!SameName(name, userName_)) {
    Status("[%s] 托管退出了游戏", name.c_str());
    OnUserQuit(m);
  } else if (result == 1) {
    exitConfirmed = 1;
    Close();
    PostCloseToMainWindow();
  } else {
    ShowStringBox(kStrExitRefused, 0, 5);
  }
}

void CQVSocket::OnTrusteeNotice(const Message& m) {
  const notice::Decoded<notice::Trustee> d = notice::DecodeTrustee(m.body(), m.bodySize());
  if (!d) {
    TLOG("trustee change ignored: %s", d.error);
    return;
  }
  const notice::Trustee& t = d.value;
  if (m.result() != 1) {
    ReceiveOff off(this);
    if (t.state == 1) ShowStringBox(kStrTrusteeFailedEntered, 0, 5);
    else if (t.detail) ShowTextBox(FormatString(kStrTrusteeFailedDetail, t.detailHigh()).c_str(), 0, 5);
    else ShowStringBox(kStrTrusteeFailed, 0, 5);
    OnTrusteeChanged(m);
    return;
  }
  {
    ReceiveOff off(this);
    OnTrusteeChanged(m);
  }
  if (!SameName(t.name, userName_)) {
    if (t.state == 0) Status("[%s] 解除了托管状态", t.name.c_str());
    else if (t.state == 2) Status("[%s] 因为超时进入了托管状态，现在由服务器暂时代他玩...", t.name.c_str());
    else Status("[%s] 进入了托管状态，现在由服务器暂时代他玩...", t.name.c_str());
    return;
  }
  if (!MainWindowVisible()) return;
  const UINT id = t.state == 1 ? kStrTrusteeOwnEntered : t.state == 2 ? kStrTrusteeOwnTimeout : kStrTrusteeOwnOther;
  const std::string text = FormatString(id, t.detailLow(), t.detailHigh());
  ReceiveOff off(this);
  ShowTextBox(text.c_str(), MB_ICONINFORMATION, (t.state == 1 || t.state == 2) ? 0 : 5);
}

void CQVSocket::OnFinalScores(const Message& m) {
  ReceiveOff off(this);
  const std::vector<notice::Score> scores = notice::DecodeFinalScores(m.body(), m.bodySize());
  for (const notice::Score& s : scores) TLOG("final score [%s] %d (%d)", s.name.c_str(), s.score, s.chatValue);
  OnFinalScoresForChat(m);
  if (m.result() != 1 || !MainWindowVisible()) return;
  winfx::App* app = winfx::App::Get();
  std::string text = app ? app->LoadText(kStrScoresHead) : std::string();
  for (const notice::Score& s : scores) {
    char line[64];
    std::snprintf(line, sizeof line, "[%s] : %d\n", s.name.c_str(), s.score);
    text += line;
  }
  ShowTextBox(text.c_str(), MB_ICONINFORMATION, 30);
}

void CQVSocket::OnFinalScoresForChat(const Message&) {}

void CQVSocket::OnRefused(const Message& m) {
  const std::string said = notice::DecodeBodyText(m.body(), m.bodySize());
  const notice::Refusal r = notice::RefusalOf(m.result(), SameName(said, userName_));
  reason = r.reason;
  const std::string text = r.formatWithText ? FormatString(r.stringId, said.c_str()) : FormatString(r.stringId);
  TLOG("refused by the server, result %u: %s", m.result(), said.c_str());
  Close();
  if (showErrors) ShowTextBox(text.c_str(), MB_ICONHAND, 0);
  OnClose(kErrAlreadyReported);
}

void CQVSocket::OnKicked(const Message& m) {
  const std::string said = notice::DecodeBodyText(m.body(), m.bodySize());
  Close();
  reason = 5;
  const std::string text = FormatString(kStrKicked, said.c_str());
  TLOG("kicked by the server: %s", said.c_str());
  if (showErrors) ShowTextBox(text.c_str(), MB_ICONHAND, 0);
  OnClose(kErrAlreadyReported);
}
