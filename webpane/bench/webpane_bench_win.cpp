// Figures of the pane under Wine: start-up to the first painted page, address to painted page,
// frames a second of an animated page. Run through run_bench.py, which serves the pages,
// measures CPU and memory from outside and runs Chromium alone for comparison.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Webpane.h"
#include "engine/engine_win.h"
#include "log_file.h"
#include "simple_handler.h"

CLogFile g_logFile("webpane_bench.log");

namespace {

LARGE_INTEGER g_freq;

double Ms(LONGLONG from, LONGLONG to) { return (to - from) * 1000.0 / g_freq.QuadPart; }

LONGLONG Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

void PumpOnce(DWORD wait_ms) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, wait_ms, QS_ALLINPUT);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Runs the host's message loop until done() holds, looking every millisecond.
template <class F>
bool PumpUntil(F done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout_ms) return false;
    PumpOnce(1);
  }
  return true;
}


// Runs the host's message loop for ms, waking only for messages, as a host does.
void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) PumpOnce(ms - elapsed);
}

// The colour the window shows at (x, y), as 0xRRGGBB.
COLORREF WindowPixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return RGB(GetBValue(c), GetGValue(c), GetRValue(c));
}

bool Near(COLORREF c, COLORREF want) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(static_cast<int>((c >> s) & 0xFF) - static_cast<int>((want >> s) & 0xFF)) > 24) return false;
  return true;
}

// True once the window shows about want at its centre. Reads the window only after the pane
// painted another frame: reading it costs the system work Chromium needs while it loads.
class PaintWatch {
 public:
  explicit PaintWatch(HWND window) : window_(window) {}
  bool Shows(COLORREF want) {
    const long painted = GetEngineStats().frames_painted;
    if (painted == seen_) return false;
    seen_ = painted;
    return Near(WindowPixel(window_, 400, 300), want);
  }

 private:
  HWND window_;
  long seen_ = -1;
};

void Say(const char* format, double a = 0, double b = 0, double c = 0) {
  std::printf(format, a, b, c);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main() {
  QueryPerformanceFrequency(&g_freq);
  const char* base = std::getenv("WEBPANE_TEST_BASE");
  const char* temp = std::getenv("WEBPANE_BENCH_TEMP");
  if (!base) return 2;
  if (temp) SetEnvironmentVariableA("TMP", temp);
  const std::string root = base;

  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PaneBench";
  RegisterClassExW(&wc);
  RECT r = {0, 0, 800, 600};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  HWND host = CreateWindowExW(0, wc.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                              0, 0, r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
  CWebpane pane;
  SimpleHandler* handler = SimpleHandler::GetInstance();

  const LONGLONG t0 = Now();
  if (!pane.Initialize(GetModuleHandleW(nullptr))) return 3;
  const LONGLONG t_init = Now();
  const std::string first = root + "/color?c=ff8000";
  pane.CreateBrowser(host, RECT{0, 0, 800, 600}, first.c_str());
  pane.LoadURL(first.c_str());
  if (!PumpUntil([&] { return handler->FirstBrowser(); }, 20000)) return 4;
  HWND w = handler->FirstBrowser()->GetHost()->GetWindowHandle();
  PaintWatch watch(w);
  const bool painted = PumpUntil([&] { return watch.Shows(0xFF8000); }, 20000);
  const LONGLONG t_page = Now();
  Say("initialize_ms %.0f", Ms(t0, t_init));
  Say("first_frame_ms %.0f", Ms(t0, GetEngineStats().first_paint_qpc));
  Say("first_page_painted_ms %.0f", Ms(t0, t_page));
  if (!painted) Say("first page never painted");

  std::vector<double> loads;
  const char* colours[] = {"00c000", "c00000", "0000c0", "c0c000", "00c0c0"};
  const COLORREF want[] = {0x00C000, 0xC00000, 0x0000C0, 0xC0C000, 0x00C0C0};
  for (int i = 0; i < 10; ++i) {
    const std::string url = root + "/color?c=" + colours[i % 5] + "&i=" + std::to_string(i);
    const LONGLONG t = Now();
    pane.LoadURL(url.c_str());
    if (!PumpUntil([&] { return watch.Shows(want[i % 5]); }, 10000)) {
      Say("load %.0f never painted", i);
      continue;
    }
    loads.push_back(Ms(t, Now()));
  }
  std::sort(loads.begin(), loads.end());
  if (!loads.empty())
    Say("loadurl_to_paint_ms median %.0f min %.0f max %.0f", loads[loads.size() / 2], loads.front(), loads.back());

  pane.LoadURL((root + "/anim").c_str());
  PumpFor(1500);  // let the animation settle
  const EngineStats s0 = GetEngineStats();
  const LONGLONG a0 = Now();
  Say("anim-begin");
  PumpFor(5000);
  const EngineStats s1 = GetEngineStats();
  const double secs = Ms(a0, Now()) / 1000.0;
  const long frames = s1.frames_painted - s0.frames_painted;
  Say("anim-end frames %.0f seconds %.2f fps %.1f", frames, secs, frames / secs);
  PumpFor(700);  // the runner samples memory now
  pane.Shutdown();
  return 0;
}
