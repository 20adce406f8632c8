// tunereq: sends play/stop requests to the sound server, for tests and the demo.
//   tunereq [request options] [paths...]      one request, then exit (or keep the window)
// Request options:
//   -l loop, -s stop, -o stop others, -a stop all, -m never mute in the background
//   --flags N      the flag bits as a number (added to the letters)
//   --count N      the path count sent in dwData (default: the number of paths)
//   --window H     the client handle sent (default: this tool's own window; 0 for none)
//   --repeat N     send the same request N times back to back (a flood)
// Tool options (before the request):
//   --wait MS      how long to wait for the window titled "Tunelet" (default 10000)
//   --keep MS      keep the client window this long after the request
//   --show         show the client window (a window must be visible to be in front)
//   --stdin        after the first request (if any) read commands, one per line:
//                    send [request options] [paths...]
//                    raw DWDATA [HEXBYTES]   data as given (HANDLE in it becomes this window's handle)
//                    front                   bring the client window to the foreground
//                    foreground              print the foreground window and its process
//                    sleep MS
//                    close                   (or end of input) destroy the window and exit
// Prints "window 0x... pid N" first, then "sent" or "ok" per command, "error: ..." on failure.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const UINT kLineMessage = WM_APP + 1;
const UINT kEndMessage = WM_APP + 2;

struct Request {
  uint32_t flags = 0;
  int count = -1;
  int repeat = 1;
  bool ownWindow = true;
  uint32_t window = 0;
  std::vector<std::string> paths;
};

HWND g_window = nullptr;
int g_waitMs = 10000;

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t' || c == '\r' || c == '\n') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

uint32_t Number(const std::string& s) { return static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 0)); }

bool ParseRequest(const std::vector<std::string>& args, size_t i, Request* r) {
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "-l") r->flags |= 0x01;
    else if (a == "-s") r->flags |= 0x02;
    else if (a == "-o") r->flags |= 0x04;
    else if (a == "-a") r->flags |= 0x08;
    else if (a == "-m") r->flags |= 0x10;
    else if (a == "--flags" && hasValue) r->flags |= Number(args[++i]);
    else if (a == "--count" && hasValue) r->count = static_cast<int>(Number(args[++i]));
    else if (a == "--repeat" && hasValue) r->repeat = static_cast<int>(Number(args[++i]));
    else if (a == "--window" && hasValue) {
      r->ownWindow = false;
      r->window = Number(args[++i]);
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::printf("error: unknown option %s\n", a.c_str());
      return false;
    } else {
      r->paths.push_back(a);
    }
  }
  return true;
}

HWND FindServer() {
  for (int waited = 0;; waited += 50) {
    if (HWND server = FindWindowA(nullptr, "Tunelet")) return server;
    if (waited >= g_waitMs) return nullptr;
    Sleep(50);
  }
}

bool SendData(uint32_t dwData, const std::string& data) {
  HWND server = FindServer();
  if (!server) {
    std::printf("error: no window titled Tunelet\n");
    return false;
  }
  COPYDATASTRUCT cds = {};
  cds.dwData = dwData;
  cds.cbData = static_cast<DWORD>(data.size());
  cds.lpData = data.empty() ? nullptr : const_cast<char*>(data.data());
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(server, WM_COPYDATA, reinterpret_cast<WPARAM>(g_window), reinterpret_cast<LPARAM>(&cds),
                           SMTO_NORMAL, 5000, &result)) {
    std::printf("error: request not delivered (%lu)\n", GetLastError());
    return false;
  }
  return true;
}

bool Send(const Request& r) {
  const uint32_t client = r.ownWindow ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_window)) : r.window;
  std::string data(reinterpret_cast<const char*>(&client), 4);
  for (const auto& p : r.paths) data.append(p.c_str(), p.size() + 1);
  const int count = r.count >= 0 ? r.count : static_cast<int>(r.paths.size());
  for (int i = 0; i < r.repeat; ++i) {
    if (!SendData(r.flags << 16 | (static_cast<uint32_t>(count) & 0xFF), data)) return false;
  }
  return true;
}

// "raw DWDATA HEX": the bytes as given; the word HANDLE stands for this window's handle.
bool SendRaw(const std::vector<std::string>& words) {
  if (words.size() < 2) return false;
  std::string data;
  for (size_t i = 2; i < words.size(); ++i) {
    if (words[i] == "HANDLE") {
      const uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_window));
      data.append(reinterpret_cast<const char*>(&h), 4);
      continue;
    }
    for (size_t k = 0; k + 1 < words[i].size(); k += 2)
      data += static_cast<char>(std::strtoul(words[i].substr(k, 2).c_str(), nullptr, 16));
  }
  return SendData(Number(words[1]), data);
}

void BringToFront() {
  ShowWindow(g_window, SW_SHOW);
  SetForegroundWindow(g_window);
  SetActiveWindow(g_window);
}

// Returns false when the tool should end.
bool RunCommand(const std::string& line) {
  std::vector<std::string> words = Split(line);
  if (words.empty()) return true;
  const std::string& verb = words[0];
  bool ok = true;
  if (verb == "send") {
    Request r;
    ok = ParseRequest(words, 1, &r) && Send(r);
    if (ok) std::printf("sent\n");
  } else if (verb == "raw") {
    ok = SendRaw(words);
    if (ok) std::printf("sent\n");
  } else if (verb == "front") {
    BringToFront();
    std::printf("ok\n");
  } else if (verb == "foreground") {
    HWND front = GetForegroundWindow();
    DWORD pid = 0;
    if (front) GetWindowThreadProcessId(front, &pid);
    std::printf("foreground 0x%08X pid %lu\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(front)), pid);
  } else if (verb == "sleep" && words.size() > 1) {
    Sleep(Number(words[1]));
    std::printf("ok\n");
  } else if (verb == "close") {
    return false;
  } else {
    std::printf("error: unknown command %s\n", verb.c_str());
  }
  std::fflush(stdout);
  return true;
}

LRESULT CALLBACK ClientProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, message, wp, lp);
}

// Lines from stdin, handed to the window thread one by one.
std::mutex g_linesLock;
std::deque<std::string> g_lines;

void ReadInput(DWORD mainThread) {
  char buf[8192];
  while (std::fgets(buf, sizeof buf, stdin)) {
    {
      std::lock_guard<std::mutex> guard(g_linesLock);
      g_lines.push_back(buf);
    }
    PostThreadMessageA(mainThread, kLineMessage, 0, 0);
  }
  PostThreadMessageA(mainThread, kEndMessage, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  int keepMs = 0;
  bool readInput = false, show = false;
  size_t i = 1;
  for (; i < args.size(); ++i) {
    if (args[i] == "--wait" && i + 1 < args.size()) g_waitMs = static_cast<int>(Number(args[++i]));
    else if (args[i] == "--keep" && i + 1 < args.size()) keepMs = static_cast<int>(Number(args[++i]));
    else if (args[i] == "--stdin") readInput = true;
    else if (args[i] == "--show") show = true;
    else break;
  }
  Request first;
  if (!ParseRequest(args, i, &first)) return 2;
  const bool sendFirst = i < args.size();

  WNDCLASSA wc = {};
  wc.lpfnWndProc = ClientProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TuneReqClient";
  RegisterClassA(&wc);
  g_window = CreateWindowExA(0, wc.lpszClassName, "tunereq client", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                             nullptr, wc.hInstance, nullptr);
  if (!g_window) return 3;
  if (show) ShowWindow(g_window, SW_SHOW);
  std::printf("window 0x%08X pid %lu\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(g_window)),
              GetCurrentProcessId());
  std::fflush(stdout);

  if (sendFirst) {
    if (!Send(first)) return 1;
    std::printf("sent\n");
    std::fflush(stdout);
  }
  if (readInput) {
    std::thread(ReadInput, GetCurrentThreadId()).detach();
  } else if (keepMs > 0) {
    SetTimer(g_window, 1, static_cast<UINT>(keepMs), nullptr);
  } else {
    DestroyWindow(g_window);
    return 0;
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == kLineMessage) {
      std::string line;
      {
        std::lock_guard<std::mutex> guard(g_linesLock);
        line = g_lines.front();
        g_lines.pop_front();
      }
      if (!RunCommand(line)) DestroyWindow(g_window);
      continue;
    }
    if (msg.message == kEndMessage || (msg.message == WM_TIMER && msg.hwnd == g_window)) {
      DestroyWindow(g_window);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
