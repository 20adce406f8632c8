#include "table_probe_win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app_win.h"
#include "lang_rsc_win.h"

namespace tableprobe {

namespace {

winfx::App g_app;
std::string g_login;  // NAME,SEAT,TABLE,ROOM,TEXT
std::string g_answerText;
std::string g_typeAnswer;  // --skinned-question: typed into the skinned box's input line
bool g_skinnedQuestion = false;
int g_textResult = 0;
bool g_mainWindow = false, g_hiddenMainWindow = false, g_switchWindow = false, g_quietStatus = false;

std::vector<std::string> Fields(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == ',') {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

int Question(const char* text, UINT style, int param, std::string* input) {
  Out("question %s style 0x%X param %d input %d", text, style, param, input ? 1 : 0);
  if (input) *input = g_answerText;
  return g_textResult ? g_textResult : IDOK;
}

long g_statusLines = 0;
void StatusLine(void*, const char* line) {
  ++g_statusLines;
  if (!g_quietStatus) Out("status %s", line);
}

bool OpenLink(const char* address) {
  Out("open-link %s", address);
  return true;
}

LRESULT CALLBACK ProbeWndProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_CLOSE) {
    Out("main-window WM_CLOSE");
    return 0;  // the probe's window stays; the message is what counts
  }
  if (message == 0x1212) {
    Out("switch-window 0x1212 %u", static_cast<unsigned>(wp));
    return 0;
  }
  return DefWindowProcA(hwnd, message, wp, lp);
}

HWND MakeWindow(const char* title, bool visible) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &ProbeWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TessNetProbeWindow";
  RegisterClassA(&wc);  // the second call fails harmlessly
  HWND w = CreateWindowExA(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                           wc.hInstance, nullptr);
  if (w && visible) ShowWindow(w, SW_SHOWNOACTIVATE);
  return w;
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string out;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    out += b;
  }
  return out;
}

}  // namespace

void LoadResources() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  char* slash = std::strrchr(path, '\\');
  if (slash) slash[1] = '\0';
  std::strncat(path, "RXTessaroMobile_Res.dll", sizeof path - std::strlen(path) - 1);
  HMODULE res = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (res) g_app.SetResourceHandle(res);
  LoadCodePageModule();
}

bool Option(const std::string& arg) {
  if (arg.rfind("--login=", 0) == 0) g_login = arg.substr(8);
  else if (arg.rfind("--answer-text=", 0) == 0) g_answerText = arg.substr(14);
  else if (arg.rfind("--text-result=", 0) == 0) g_textResult = std::atoi(arg.c_str() + 14);
  else if (arg == "--main-window") g_mainWindow = true;
  else if (arg == "--hidden-main-window") g_mainWindow = g_hiddenMainWindow = true;
  else if (arg == "--quiet-status") g_quietStatus = true;
  else if (arg.rfind("--skinned-question=", 0) == 0) {
    g_skinnedQuestion = true;
    g_typeAnswer = arg.substr(19);
  }
  else if (arg == "--switch-window") g_switchWindow = true;
  else return false;
  return true;
}

int TextResult(UINT) { return g_textResult ? g_textResult : IDOK; }

// Plays the user at the skinned question box: types into its input line and presses its
// first button, as a person would, once the box is up.
BOOL CALLBACK AnswerBox(HWND w, LPARAM) {
  HWND edit = GetDlgItem(w, 29717);
  HWND button = GetDlgItem(w, 29714);
  if (!IsWindowVisible(w) || !button) return TRUE;
  char text[256] = "";
  GetWindowTextA(GetDlgItem(w, 29713), text, sizeof text);
  Out("skinned-question %s input %d", text, edit ? 1 : 0);
  if (edit) SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(g_typeAnswer.c_str()));
  SendMessageA(button, BM_CLICK, 0, 0);
  return FALSE;
}

void CALLBACK LookForBox(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), &AnswerBox, 0); }

void Install(CQVSocket& s) {
  if (g_skinnedQuestion) SetTimer(nullptr, 0, 300, &LookForBox);
  else s.SetQuestionHandler(&Question);
  s.SetStatusSink(&StatusLine, nullptr);
  s.SetLinkOpener(&OpenLink);
  if (g_mainWindow) g_app.SetMainWindow(MakeWindow("netprobe main", !g_hiddenMainWindow));
  if (g_switchWindow) MakeWindow("switch window", false);
}

bool WantsLogin() { return !g_login.empty(); }

int Login(CQVSocket& s, const char* host, int port) {
  std::vector<std::string> f = Fields(g_login);
  f.resize(5);
  TableLogin who;
  std::strncpy(who.userName, f[0].c_str(), sizeof who.userName);
  who.seat = static_cast<int16_t>(std::atoi(f[1].c_str()));
  who.tableId = static_cast<uint16_t>(std::atoi(f[2].c_str()));
  std::strncpy(who.roomName, f[3].c_str(), sizeof who.roomName);
  std::strncpy(who.tableText, f[4].c_str(), sizeof who.tableText);
  who.roomIp = host;
  who.roomPort = port;
  const int ok = s.Login(who, false);
  Out("login %d connected %d lastError %d", ok, s.IsConnected() ? 1 : 0, s.lastError);
  if (!ok) return 0;
  Out("login-reply entries %d chat %u result 0x%08X bit31 %d block1 %s block2 %s", s.loginEntryCount, s.chatValue,
      s.loginResult, s.loginResultBit31 ? 1 : 0, Hex(s.loginBlock1, s.loginBlock1Size).c_str(),
      s.loginBlock2 ? Hex(s.loginBlock2, s.loginBlock2Size).c_str() : "none");
  for (int i = 0; i < s.loginEntryCount; ++i) {
    const uint8_t* e = s.loginEntries + i * kLoginEntrySize;
    char text[kLoginEntryTextSize + 1] = {};
    std::memcpy(text, e + kLoginEntryTextOffset, kLoginEntryTextSize);
    Out("entry %d word0 0x%08X text %s", i, ReadLe32(e), text);
  }
  s.EnableReceive();
  return 1;
}

bool Action(CQVSocket& s, const std::vector<std::string>& a) {
  const std::string& verb = a[0];
  if (verb == "exit") {
    s.ExitRequest();
    Out("exit-request done exitConfirmed %d connected %d", s.exitConfirmed, s.IsConnected() ? 1 : 0);
  } else if (verb == "flags") {
    Out("flags quitAllowed %d serverEnded %d exitConfirmed %d reason %d connected %d", s.quitAllowed, s.serverEnded,
        s.exitConfirmed, s.reason, s.IsConnected() ? 1 : 0);
  } else if (verb == "mpid") {
    HKEY key;
    DWORD value = 0, size = sizeof value, type = 0;
    bool found = false;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Qorvan\\Game\\Share\\Settings\\MPID", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
      found = RegQueryValueExA(key, "netprobe.exe", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                  ERROR_SUCCESS && type == REG_DWORD;
      RegCloseKey(key);
    }
    if (found) Out("mpid %lu own %d", static_cast<unsigned long>(value), value == GetCurrentProcessId() ? 1 : 0);
    else Out("mpid none");
  } else if (verb == "status-count") {
    Out("status-count %ld", g_statusLines);
  } else if (verb == "idle") {
    // Pumps the thread's messages whatever the connection's state (posted window messages).
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(std::atof(a[1].c_str()) * 1000)) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      Sleep(10);
    }
  } else if (verb == "local") {
    sockaddr_in local = {};
    int len = sizeof local;
    getsockname(s.Handle(), reinterpret_cast<sockaddr*>(&local), &len);
    Out("local %s %u", inet_ntoa(local.sin_addr), ntohs(local.sin_port));
  } else {
    return false;
  }
  return true;
}

}  // namespace tableprobe
