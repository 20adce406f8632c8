// winprobe: looks at and pokes the windows of other programs, for tests under Wine.
//   winprobe list                                   every top-level window
//   winprobe wait  [--class C] [--title T] [--text S] [--pid N] [--visible] [--timeout ms] [--gone]
//   winprobe texts [--class C] [--title T] [--pid N]  the window's text and its children's
//   winprobe press [--class C] [--title T] [--pid N] [--id N]   a button (IDOK by default)
//   winprobe close [--class C] [--title T] [--pid N]  posts WM_CLOSE
//   winprobe kill --pid N                            ends a process left behind by a failed test
//   winprobe shape [--class C] [--pid N] [--at X,Y]...  iconic flag, window region, points in it
//   winprobe click [--class C] [--pid N] --id N      a real mouse click at the child's centre
//   winprobe send  [--class C] [--pid N] --message NAME  sends a registered window message, prints the answer
//   winprobe clipboard [--hold ms]                  "bitmap W H BITS" of the clipboard's picture, or "none";
//                                                   --hold keeps the clipboard open that long ("held" once open)
//   winprobe rows  [--class C] [--pid N] [--id N]   the rows of a list view inside the window (the first
//                                                   one, or the one inside the child with id N): one line
//                                                   per row, its columns separated by tabs
// Windows are matched on class, title substring, a child's text substring and owner process.
// Output: one line per window "hwnd pid class x y w h visible title" (texts in the ANSI code page).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Filter {
  std::string cls, title, text;
  DWORD pid = 0;
  bool visible = false;  // only windows already shown
};

// Reads the text the window manager keeps, without sending the window a message:
// the probe must never hang on a busy or dying window.
std::string TextOf(HWND hwnd) {
  wchar_t wide[1024] = L"";
  int n = InternalGetWindowText(hwnd, wide, 1024);
  char buf[2048] = "";
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide, n, buf, sizeof buf - 1, nullptr, nullptr);
  return buf;
}

std::string ClassOf(HWND hwnd) {
  char buf[256] = "";
  GetClassNameA(hwnd, buf, sizeof buf);
  return buf;
}

struct ChildSearch {
  const std::string* text;
  bool found;
};

BOOL CALLBACK ChildHasTextProc(HWND child, LPARAM lp) {
  auto* c = reinterpret_cast<ChildSearch*>(lp);
  if (TextOf(child).find(*c->text) != std::string::npos) c->found = true;
  return !c->found;
}

bool ChildHasText(HWND hwnd, const std::string& text) {
  ChildSearch ctx{&text, false};
  EnumChildWindows(hwnd, ChildHasTextProc, reinterpret_cast<LPARAM>(&ctx));
  return ctx.found;
}

struct TopSearch {
  const Filter* f;
  std::vector<HWND> found;
};

BOOL CALLBACK FindProc(HWND hwnd, LPARAM lp) {
  auto* c = reinterpret_cast<TopSearch*>(lp);
  const Filter& f = *c->f;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (f.pid && pid != f.pid) return TRUE;
  if (f.visible && !IsWindowVisible(hwnd)) return TRUE;
  if (!f.cls.empty() && ClassOf(hwnd) != f.cls) return TRUE;
  if (!f.title.empty() && TextOf(hwnd).find(f.title) == std::string::npos) return TRUE;
  if (!f.text.empty() && TextOf(hwnd).find(f.text) == std::string::npos && !ChildHasText(hwnd, f.text)) return TRUE;
  c->found.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> Find(const Filter& f) {
  TopSearch ctx{&f, {}};
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&ctx));
  return ctx.found;
}

BOOL CALLBACK PrintChildProc(HWND child, LPARAM) {
  std::printf("  %s %d %s\n", ClassOf(child).c_str(), GetDlgCtrlID(child), TextOf(child).c_str());
  return TRUE;
}

void Print(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  std::printf("%p %lu %s %ld %ld %ld %ld %d %s\n", static_cast<void*>(hwnd), pid, ClassOf(hwnd).c_str(), rc.left,
              rc.top, rc.right - rc.left, rc.bottom - rc.top, IsWindowVisible(hwnd) ? 1 : 0, TextOf(hwnd).c_str());
}

// "iconic I region R" (R: 0 none, else the region's rectangle count and box), then one
// "X,Y in|out" line per --at point (window coordinates; without a region everything is in).
int PrintShape(HWND hwnd, const std::vector<POINT>& points) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetWindowRgn(hwnd, region);
  RECT box = {};
  DWORD rects = 0;
  if (kind != ERROR) {
    GetRgnBox(region, &box);
    rects = GetRegionData(region, 0, nullptr);
    rects = rects > sizeof(RGNDATAHEADER) ? (rects - sizeof(RGNDATAHEADER)) / sizeof(RECT) : 0;
  }
  std::printf("iconic %d region %lu %ld %ld %ld %ld\n", IsIconic(hwnd) ? 1 : 0, kind == ERROR ? 0ul : rects,
              box.left, box.top, box.right, box.bottom);
  for (const POINT& pt : points)
    std::printf("%ld,%ld %s\n", pt.x, pt.y, kind == ERROR || PtInRegion(region, pt.x, pt.y) ? "in" : "out");
  DeleteObject(region);
  return 0;
}

// Moves the mouse to the child's centre and presses and releases the left button there.
int Click(HWND top, int id) {
  HWND child = GetDlgItem(top, id);
  if (!child) return 1;
  RECT rc;
  GetWindowRect(child, &rc);
  const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
  SetCursorPos(x, y);
  Sleep(100);
  INPUT input[2] = {};
  for (INPUT& in : input) in.type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &input[0], sizeof(INPUT));
  Sleep(100);
  SendInput(1, &input[1], sizeof(INPUT));
  std::printf("clicked %d at %d,%d\n", id, x, y);
  return 0;
}

// The clipboard's bitmap as another program reads it; `holdMs` keeps it open (busy for others).
int PrintClipboard(DWORD holdMs) {
  // Held by a window of its own: an opener without one counts as the same owner as others
  // without one under Wine, and would not keep them out.
  HWND owner = holdMs ? CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)
                      : nullptr;
  if (!OpenClipboard(owner)) return 1;
  if (holdMs) {
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(holdMs);
  }
  BITMAP bm = {};
  HANDLE data = IsClipboardFormatAvailable(CF_BITMAP) ? GetClipboardData(CF_BITMAP) : nullptr;
  if (data && GetObjectA(data, sizeof bm, &bm))
    std::printf("bitmap %ld %ld %d\n", bm.bmWidth, bm.bmHeight, bm.bmBitsPixel * bm.bmPlanes);
  else
    std::printf("none\n");
  CloseClipboard();
  return 0;
}

struct ListSearch {
  HWND inside;  // null: any list view; else only one inside this child
  HWND found;
};

BOOL CALLBACK FindListProc(HWND child, LPARAM lp) {
  auto* c = reinterpret_cast<ListSearch*>(lp);
  if (ClassOf(child) != "SysListView32") return TRUE;
  if (c->inside && !IsChild(c->inside, child)) return TRUE;
  c->found = child;
  return FALSE;
}

struct IdSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindIdProc(HWND child, LPARAM lp) {
  auto* s = reinterpret_cast<IdSearch*>(lp);
  if (GetDlgCtrlID(child) != s->id) return TRUE;
  s->found = child;
  return FALSE;
}

// The list view lives in another process: its items are read through a buffer allocated
// there (the list view writes into memory of its own process).
int PrintRows(HWND top, int id) {
  ListSearch search{nullptr, nullptr};
  if (id) {
    // The child with the id may sit deeper than the first level.
    IdSearch ids{id, nullptr};
    EnumChildWindows(top, FindIdProc, reinterpret_cast<LPARAM>(&ids));
    if (!ids.found) return 1;
    search.inside = ids.found;
  }
  EnumChildWindows(top, FindListProc, reinterpret_cast<LPARAM>(&search));
  HWND list = search.found;
  if (!list) return 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return 1;
  constexpr int kChars = 512;
  const SIZE_T size = sizeof(LVITEMW) + kChars * sizeof(wchar_t);
  auto* remote = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
  if (!remote) {
    CloseHandle(process);
    return 1;
  }
  DWORD_PTR rows = 0, columns = 0;
  SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &rows);
  DWORD_PTR header = 0;
  SendMessageTimeoutW(list, LVM_GETHEADER, 0, 0, SMTO_ABORTIFHUNG, 5000, &header);
  if (header) SendMessageTimeoutW(reinterpret_cast<HWND>(header), HDM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &columns);
  if (!columns) columns = 1;
  for (DWORD_PTR row = 0; row < rows; ++row) {
    std::string line;
    for (DWORD_PTR column = 0; column < columns; ++column) {
      LVITEMW item = {};
      item.iSubItem = static_cast<int>(column);
      item.pszText = reinterpret_cast<LPWSTR>(remote + sizeof(LVITEMW));
      item.cchTextMax = kChars;
      wchar_t text[kChars] = L"";
      DWORD_PTR n = 0;
      if (WriteProcessMemory(process, remote, &item, sizeof item, nullptr) &&
          SendMessageTimeoutW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &n))
        ReadProcessMemory(process, remote + sizeof(LVITEMW), text, sizeof text - sizeof(wchar_t), nullptr);
      text[kChars - 1] = 0;
      char narrow[kChars * 2] = "";
      WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
      if (column) line += '\t';
      line += narrow;
    }
    std::printf("%s\n", line.c_str());
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: winprobe list|wait|texts|press|close [options]\n");
    return 2;
  }
  const std::string command = argv[1];
  Filter f;
  DWORD timeout = 10000;
  bool gone = false;
  int id = IDOK;
  bool idGiven = false;
  DWORD hold = 0;
  std::string message;
  std::vector<POINT> points;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--class") f.cls = next();
    else if (a == "--title") f.title = next();
    else if (a == "--text") f.text = next();
    else if (a == "--pid") f.pid = std::strtoul(next(), nullptr, 10);
    else if (a == "--timeout") timeout = std::strtoul(next(), nullptr, 10);
    else if (a == "--id") {
      id = std::atoi(next());
      idGiven = true;
    }
    else if (a == "--gone") gone = true;
    else if (a == "--hold") hold = std::strtoul(next(), nullptr, 10);
    else if (a == "--message") message = next();
    else if (a == "--visible") f.visible = true;
    else if (a == "--at") {
      POINT pt = {};
      std::sscanf(next(), "%ld,%ld", &pt.x, &pt.y);
      points.push_back(pt);
    }
  }

  if (command == "list") {
    for (HWND h : Find(f)) Print(h);
    return 0;
  }
  if (command == "wait") {
    const DWORD start = GetTickCount();
    for (;;) {
      std::vector<HWND> found = Find(f);
      if (!gone && !found.empty()) {
        for (HWND h : found) Print(h);
        return 0;
      }
      if (gone && found.empty()) return 0;
      if (GetTickCount() - start > timeout) return 1;
      Sleep(50);
    }
  }
  if (command == "clipboard") return PrintClipboard(hold);
  if (command == "kill") {
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, f.pid);
    if (!process) return 1;
    const bool ok = TerminateProcess(process, 1) != FALSE;
    CloseHandle(process);
    return ok ? 0 : 1;
  }
  std::vector<HWND> found = Find(f);
  if (found.empty()) return 1;
  HWND target = found.front();
  if (command == "texts") {
    Print(target);
    EnumChildWindows(target, PrintChildProc, 0);
    return 0;
  }
  if (command == "press") {
    PostMessageA(target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return 0;
  }
  if (command == "shape") return PrintShape(target, points);
  if (command == "click") return Click(target, id);
  if (command == "rows") return PrintRows(target, idGiven ? id : 0);
  if (command == "send") {
    DWORD_PTR answer = 0;
    if (message.empty() || !SendMessageTimeoutA(target, RegisterWindowMessageA(message.c_str()), 0, 0, SMTO_ABORTIFHUNG,
                                                timeout, &answer))
      return 1;
    std::printf("%lu\n", static_cast<unsigned long>(answer));
    return 0;
  }
  if (command == "close") {
    PostMessageA(target, WM_CLOSE, 0, 0);
    return 0;
  }
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 2;
}
