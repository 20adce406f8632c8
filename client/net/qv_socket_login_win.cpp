// CQVSocket: the table login (0x200 / 0x80000200) and the exit request (0x21A).
#include <cstring>

#include "app_win.h"
#include "lang_rsc_win.h"
#include "log_file.h"
#include "qv_socket_win.h"
#include "table_notices.h"
#include "wait_dlg_win.h"

namespace {

constexpr UINT kStrConnecting = 29908, kStrLoggingIn = 29913, kStrLoginRefused = 29914, kStrTableFull = 29915;

// The wait cursor for the whole login, back on every way out.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_ ? previous_ : LoadCursorA(nullptr, IDC_ARROW)); }

 private:
  HCURSOR previous_;
};

// The progress box while connecting; absent when not asked for or when it cannot be shown.
class ProgressBox {
 public:
  explicit ProgressBox(bool show) {
    if (!show) return;
    winfx::App* app = winfx::App::Get();
    box_.reset(new skin::CQVWaitDlg(app ? app->LoadText(kStrConnecting) : std::string(), 0,
                                    app ? app->MainWindow() : nullptr));
    if (!box_->Create()) {
      TLOG("login progress box could not be shown");
      box_.reset();
    }
  }
  ~ProgressBox() {
    if (box_ && box_->Handle()) box_->DestroyWindow();
  }
  void SetText(UINT id) {
    winfx::App* app = winfx::App::Get();
    if (box_ && box_->Handle() && app) SetDlgItemTextA(box_->Handle(), skin::kWaitText, app->LoadText(id).c_str());
  }

 private:
  std::unique_ptr<skin::CQVWaitDlg> box_;
};

}  // namespace

int CQVSocket::Login(const TableLogin& who, bool showProgress) {
  WaitCursor cursor;
  userName_ = LoginUserName(who);
  {
    ProgressBox progress(showProgress);
    if (!ConnectServer(who.roomIp.c_str(), who.roomPort, 1)) {
      TLOG("table login: no connection to %s:%d, error %d", who.roomIp.c_str(), who.roomPort, lastError);
      return 0;
    }
    progress.SetText(kStrLoggingIn);
  }
  const std::vector<uint8_t> request = BuildLoginRequest(who);
  std::unique_ptr<Message> reply;
  if (!SendMsg(request.data(), ReplyTo::Keep(&reply)) || !reply) {
    TLOG("table login: no reply, error %d", lastError);
    return 0;
  }
  DisableReceive();
  const uint32_t result = reply->result();
  const LoginVerdict verdict = LoginVerdictOf(result);
  if (verdict == LoginVerdict::kGranted) {
    if (KeepLoginReply(std::move(reply))) return 1;
    Close();
    if (showErrors) ShowStringBox(kStrLoginRefused, MB_ICONHAND, 0);
    return 0;
  }
  TLOG("table login refused, result 0x%08X", result);
  Close();
  if (showErrors) ShowStringBox(verdict == LoginVerdict::kRefusedFull ? kStrTableFull : kStrLoginRefused, MB_ICONHAND, 0);
  return 0;
}

bool CQVSocket::KeepLoginReply(std::unique_ptr<Message> reply) {
  LoginReplyLayout layout;
  std::string why;
  if (!ParseLoginReply(reply->body(), reply->bodySize(), &layout, &why)) {
    TLOG("table login reply unreadable (%s), %u bytes", why.c_str(), static_cast<unsigned>(reply->bodySize()));
    return false;
  }
  loginReply_ = std::move(reply);
  uint8_t* body = loginReply_->bytes.data() + loginReply_->headerSize();
  for (int i = 0; i < layout.entryCount; ++i) {
    uint8_t* entry = body + layout.entriesOffset + static_cast<size_t>(i) * kLoginEntrySize;
    const unsigned cp = EntryCodePage(entry);
    if (cp != 0) ConvertReceivedText(reinterpret_cast<char*>(entry + kLoginEntryTextOffset), kLoginEntryTextSize, cp);
    ClearEntryCodePage(entry);
  }
  chatValue = layout.chatValue;
  loginEntryCount = layout.entryCount;
  loginEntries = body + layout.entriesOffset;
  loginBlock1Size = layout.block1Size;
  loginBlock1 = body + layout.block1Offset;
  loginBlock2Size = layout.block2Size;
  loginBlock2 = layout.block2Offset ? body + layout.block2Offset : nullptr;
  loginResult = loginReply_->result();
  loginResultBit31 = (loginResult & 0x80000000u) != 0;
  TLOG("table login granted: %d players, result 0x%08X", loginEntryCount, loginResult);
  return true;
}

void CQVSocket::ExitRequest() {
  const std::vector<uint8_t> request = BuildExitRequest(userName_);
  std::unique_ptr<Message> reply;
  if (!SendMsg(request.data(), ReplyTo::Keep(&reply), kMsgExitReply) || !reply) {
    TLOG("exit request: no answer, error %d", lastError);
    uint8_t name[kExitBodySize];
    std::memcpy(name, request.data() + kShortHeaderSize, sizeof name);
    reply.reset(new Message);
    reply->bytes = BuildMessage(kMsgExitReply, name, sizeof name, 0);
  }
  const notice::Decoded<std::string> who = notice::DecodePlayerName(reply->body(), reply->bodySize());
  OnPlayerLeft(reply->result(), who ? who.value : std::string(), *reply);
}
