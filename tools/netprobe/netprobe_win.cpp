// netprobe: drives the real CQVSocket from the command line for the Wine tests, the benchmark
// and manual checks. Prints one line per event on stdout.
//
//   netprobe HOST PORT [--timeout=S] [--boxes=0|1] [--ask] [--answer=yes|no] [--quiet]
//            [--cancel-after=S] [--on=ID:ACTION ...] ACTION ...
// ACTION: send:ID[:BODYLEN]   wait:ID:dispatch|keep[:REPLYID[:BODYLEN]]   run:SECONDS
//         leave   disable   enable   exact:COUNT   count:N (pump until N messages were dispatched)
//         modal:SECONDS (a modal box's bracket: DisableReceive, pump, EnableReceive)
//         reconnect:N (connect again N times, timed)
// Table side (table_probe_win.h): --login=NAME,SEAT,TABLE,ROOM,TEXT logs in instead of the
// plain connect; --answer-text=T --text-result=N answer questions and text boxes;
// --main-window --hidden-main-window --switch-window make those windows; --quiet-status counts
// status lines without printing them; --skinned-question=T answers questions in the skinned box
// (types T, presses its first button); ACTION exit, flags, mpid, local, idle:S, status-count.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "log_file.h"
#include "qv_socket_win.h"
#include "table_probe_win.h"

CLogFile g_logFile("netprobe.log");

void Out(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vprintf(fmt, ap);
  va_end(ap);
  std::printf("\n");
  std::fflush(stdout);
}

namespace {

bool g_quiet = false;
std::string g_answer = "no";
long g_dispatched = 0;
LARGE_INTEGER g_firstMessage = {};  // when the first message was dispatched (rates without the connect)
volatile LONG g_cancel = 0;
std::string g_host;
int g_port = 0;

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

uint32_t Num(const std::string& s) { return static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 0)); }

int StringBox(UINT id, UINT style, int param) {
  Out("box %u style 0x%X param %d", id, style, param);
  if (style & MB_YESNO) return g_answer == "yes" ? IDYES : IDNO;
  return IDOK;
}
int TextBox(const char* text, UINT style, int param) {
  Out("box-text %s style 0x%X param %d", text, style, param);
  return tableprobe::TextResult(style);
}

void Pump(DWORD ms, CQVSocket* s, long untilCount = -1) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    if (untilCount >= 0 && g_dispatched >= untilCount) return;
    if (s && !s->IsConnected()) return;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
}

void CALLBACK PressCancel(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  InterlockedExchange(&g_cancel, 1);
  Out("cancel pressed");
}

class ProbeSocket;
void RunAction(ProbeSocket* s, const std::string& action);

class ProbeSocket : public CQVSocket {
 public:
  std::multimap<uint32_t, std::string> onActions;

  int OnMessage(const Message& m) override {
    int handled = CQVSocket::OnMessage(m);
    if (g_dispatched++ == 0) QueryPerformanceCounter(&g_firstMessage);
    if (!g_quiet) {
      std::string hex;
      char b[3];
      for (size_t i = 0; i < m.bodySize() && i < 48; ++i) {
        std::snprintf(b, sizeof b, "%02x", m.body()[i]);
        hex += b;
      }
      Out("message 0x%08X %u %u %s handled %d", m.id(), m.length(), m.result(), hex.c_str(), handled);
    }
    auto range = onActions.equal_range(m.id());
    std::vector<std::string> todo;
    for (auto it = range.first; it != range.second; ++it) todo.push_back(it->second);
    for (const std::string& a : todo) RunAction(this, a);
    return handled;
  }
  void OnUserOffline(const Message& m) override { Notified("OnUserOffline", m, [&] { CQVSocket::OnUserOffline(m); }); }
  void OnUserReturned(const Message& m) override { Notified("OnUserReturned", m, [&] { CQVSocket::OnUserReturned(m); }); }
  void OnTrusteeChanged(const Message& m) override { Notified("OnTrusteeChanged", m, [&] { CQVSocket::OnTrusteeChanged(m); }); }
  void OnUserQuit(const Message& m) override { Notified("OnUserQuit", m, [&] { CQVSocket::OnUserQuit(m); }); }
  void OnServerShutdown(const Message& m) override { Notified("OnServerShutdown", m, [&] { CQVSocket::OnServerShutdown(m); }); }
  void OnProcessRegister(const Message& m) override { Notified("OnProcessRegister", m, [&] { CQVSocket::OnProcessRegister(m); }); }
  void OnNoticePopup(const Message& m) override { Notified("OnNoticePopup", m, [&] { CQVSocket::OnNoticePopup(m); }); }
  template <class F>
  void Notified(const char* name, const Message& m, F base) {
    Out("notify %s 0x%08X", name, m.id());
    base();
  }
  void OnClose(int error) override {
    const bool was = IsConnected();
    CQVSocket::OnClose(error);
    if (was && !IsConnected()) Out("closed error %d lastError %d", error, lastError);
  }
};

std::vector<uint8_t> Request(uint32_t id, size_t bodyLen) {
  std::vector<uint8_t> body(bodyLen);
  for (size_t i = 0; i < bodyLen; ++i) body[i] = static_cast<uint8_t>(i * 7 + 1);
  return BuildMessage(id, body.data(), body.size());
}

void RunAction(ProbeSocket* s, const std::string& action) {
  std::vector<std::string> a = Split(action, ':');
  const std::string& verb = a[0];
  if (verb == "send") {
    auto m = Request(Num(a[1]), a.size() > 2 ? Num(a[2]) : 0);
    int r = s->SendMsg(m.data());
    Out("send 0x%X -> %d lastError %d", Num(a[1]), r, s->lastError);
  } else if (verb == "wait") {
    const uint32_t id = Num(a[1]);
    const bool keep = a.size() > 2 && a[2] == "keep";
    const uint32_t replyId = a.size() > 3 ? Num(a[3]) : 0;
    auto m = Request(id, a.size() > 4 ? Num(a[4]) : 0);
    std::unique_ptr<Message> reply;
    int r = s->SendMsg(id ? m.data() : nullptr,
                       keep ? CQVSocket::ReplyTo::Keep(&reply) : CQVSocket::ReplyTo::Dispatch(), replyId);
    Out("wait 0x%X -> %d kept %s lastError %d wsa %d", id, r,
        reply ? ("0x" + [&] { char t[16]; std::snprintf(t, sizeof t, "%08X", reply->id()); return std::string(t); }()).c_str()
              : "none",
        s->lastError, WSAGetLastError());
  } else if (verb == "run") {
    Pump(static_cast<DWORD>(std::atof(a[1].c_str()) * 1000), s);
  } else if (verb == "count") {
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    Pump(120000, s, static_cast<long>(Num(a[1])));
    QueryPerformanceCounter(&t1);
    Out("count %ld in %.1f ms (from the first message %.1f ms)", g_dispatched,
        (t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart, (t1.QuadPart - g_firstMessage.QuadPart) * 1000.0 / f.QuadPart);
  } else if (verb == "reconnect") {
    // Connect again N times (connect time without the process's first-use costs).
    for (uint32_t i = 0; i < Num(a[1]); ++i) {
      LARGE_INTEGER f, t0, t1;
      QueryPerformanceFrequency(&f);
      QueryPerformanceCounter(&t0);
      int ok = s->ConnectServer(g_host.c_str(), g_port, 0);
      QueryPerformanceCounter(&t1);
      Out("reconnect %d in %.3f ms", ok, (t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart);
    }
  } else if (verb == "leave") {
    s->Leave();
    Out("left");
  } else if (verb == "disable") {
    s->DisableReceive();
  } else if (verb == "enable") {
    s->EnableReceive();
  } else if (verb == "modal") {
    s->DisableReceive();
    Out("modal begin");
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(std::atof(a[1].c_str()) * 1000)) Pump(20, nullptr);
    Out("modal end");
    s->EnableReceive();
  } else if (verb == "exact") {
    std::vector<uint8_t> buf(Num(a[1]));
    int r = s->ReceiveExact(buf.data(), static_cast<int>(buf.size()));
    std::string hex;
    char b[3];
    for (uint8_t c : buf) {
      std::snprintf(b, sizeof b, "%02x", c);
      hex += b;
    }
    Out("exact %d %s lastError %d", r, r ? hex.c_str() : "", s->lastError);
  } else if (!tableprobe::Action(*s, a)) {
    Out("unknown action %s", action.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: netprobe HOST PORT [options] ACTION...\n");
    return 2;
  }
  if (!CQVSocket::SocketInit()) return 3;
  tableprobe::LoadResources();
  ProbeSocket s;
  s.SetMessageBoxHandlers(&TextBox, &StringBox);
  int boxes = 1;
  std::vector<std::string> actions;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--timeout=", 0) == 0) s.SetTimeout(std::atoi(arg.c_str() + 10));
    else if (arg.rfind("--boxes=", 0) == 0) boxes = std::atoi(arg.c_str() + 8);
    else if (arg == "--ask") s.askOnTimeout = 1;
    else if (arg.rfind("--answer=", 0) == 0) g_answer = arg.substr(9);
    else if (arg == "--quiet") g_quiet = true;
    else if (arg == "--tunnel") s.allowTunnel = true;  // as the table socket: the HTTP tunnel if configured
    else if (arg.rfind("--cancel-after=", 0) == 0) {
      // The shell's cancel button: sets the outside flag while a wait pumps messages.
      s.SetCancelFlag(&g_cancel);
      SetTimer(nullptr, 0, static_cast<UINT>(std::atof(arg.c_str() + 15) * 1000), &PressCancel);
    }
    else if (arg.rfind("--on=", 0) == 0) {
      std::string rest = arg.substr(5);
      size_t colon = rest.find(':');
      s.onActions.emplace(Num(rest.substr(0, colon)), rest.substr(colon + 1));
    } else if (!tableprobe::Option(arg)) actions.push_back(arg);
  }
  s.showErrors = boxes;
  g_host = argv[1];
  g_port = std::atoi(argv[2]);
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  tableprobe::Install(s);
  int ok = tableprobe::WantsLogin() ? tableprobe::Login(s, argv[1], std::atoi(argv[2]))
                                    : s.ConnectServer(argv[1], std::atoi(argv[2]), boxes);
  QueryPerformanceCounter(&t1);
  Out("connect %d in %.0f ms (%.3f) lastError %d", ok, (t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart,
      (t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart, s.lastError);
  if (ok)
    for (const std::string& a : actions) RunAction(&s, a);
  Out("end connected %d lastError %d dispatched %ld", s.IsConnected() ? 1 : 0, s.lastError, g_dispatched);
  return 0;
}
