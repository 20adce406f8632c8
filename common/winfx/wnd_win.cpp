#include "wnd_win.h"

namespace winfx {

namespace {
const char kObjectProp[] = "winfx.Wnd";
}

Wnd::~Wnd() {
  if (hwnd_ && IsWindow(hwnd_)) {
    RemovePropA(hwnd_, kObjectProp);
    if (previousProc_) SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    ::DestroyWindow(hwnd_);
  }
}

bool Wnd::RegisterWindowClass(const char* className, UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (GetClassInfoExA(instance, className, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.style = classStyle;
  wc.lpfnWndProc = &Wnd::WindowProc;
  wc.hInstance = instance;
  wc.hCursor = cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = className;
  return RegisterClassExA(&wc) != 0;
}

bool Wnd::Create(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int w, int h,
                 HWND parent, HMENU menu) {
  HWND hwnd = CreateWindowExA(exStyle, className, title, style, x, y, w, h, parent, menu, GetModuleHandleA(nullptr),
                              this);
  return hwnd != nullptr;
}

bool Wnd::RegisterWindowClassW(const wchar_t* className, UINT classStyle, HCURSOR cursor) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (GetClassInfoExW(instance, className, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.style = classStyle;
  wc.lpfnWndProc = &Wnd::WindowProc;  // Unicode because registered through the W call
  wc.hInstance = instance;
  wc.hCursor = cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = className;
  return RegisterClassExW(&wc) != 0;
}

bool Wnd::CreateW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int w,
                  int h, HWND parent, HMENU menu) {
  return CreateWindowExW(exStyle, className, title, style, x, y, w, h, parent, menu, GetModuleHandleW(nullptr),
                         this) != nullptr;
}

void Wnd::BindHandle(HWND hwnd) {
  hwnd_ = hwnd;
  SetPropA(hwnd, kObjectProp, this);
}

void Wnd::UnbindHandle() {
  if (hwnd_) RemovePropA(hwnd_, kObjectProp);
  hwnd_ = nullptr;
}

void Wnd::Attach(HWND hwnd) {
  BindHandle(hwnd);
  WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  if (current != &Wnd::WindowProc) {
    previousProc_ = current;
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Wnd::WindowProc));
  }
}

bool Wnd::DestroyWindow() {
  if (!hwnd_) return false;
  return ::DestroyWindow(hwnd_) != FALSE;
}

void Wnd::CenterWindow() {
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  RECT area;
  HWND parent = GetParent(hwnd_);
  // A minimised or hidden owner has no place on the screen to centre on.
  if (parent && !IsIconic(parent) && IsWindowVisible(parent)) {
    GetWindowRect(parent, &area);
  } else {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Wnd* Wnd::FromHandle(HWND hwnd) { return static_cast<Wnd*>(GetPropA(hwnd, kObjectProp)); }

LRESULT Wnd::DefaultProc(UINT message, WPARAM wp, LPARAM lp) {
  if (previousProc_) return CallWindowProcA(previousProc_, hwnd_, message, wp, lp);
  if (IsWindowUnicode(hwnd_)) return DefWindowProcW(hwnd_, message, wp, lp);
  return DefWindowProcA(hwnd_, message, wp, lp);
}

LRESULT CALLBACK Wnd::WindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  Wnd* self = FromHandle(hwnd);
  if (!self && message == WM_NCCREATE) {
    // lpCreateParams sits at the same place in CREATESTRUCTA and CREATESTRUCTW.
    self = static_cast<Wnd*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    if (self) self->BindHandle(hwnd);
  }
  if (!self) {
    return IsWindowUnicode(hwnd) ? DefWindowProcW(hwnd, message, wp, lp) : DefWindowProcA(hwnd, message, wp, lp);
  }
  LRESULT result = self->Dispatch(message, wp, lp);
  if (message == WM_NCDESTROY) {
    self->UnbindHandle();
    self->OnFinalMessage();
  }
  return result;
}

LRESULT Wnd::Dispatch(UINT message, WPARAM wp, LPARAM lp) {
  auto it = handlers_.find(message);
  if (it != handlers_.end()) return it->second(wp, lp);
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    Wnd* child = item->CtlType == ODT_MENU ? nullptr : FromHandle(item->hwndItem);
    if (child && child != this && child->DrawItem(*item)) return TRUE;
  } else if (message == WM_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    Wnd* child = item->CtlType == ODT_MENU ? nullptr : FromHandle(GetDlgItem(hwnd_, static_cast<int>(item->CtlID)));
    if (child && child != this && child->MeasureItem(item)) return TRUE;
  } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    Wnd* child = FromHandle(reinterpret_cast<HWND>(lp));
    if (child && child != this) {
      if (HBRUSH brush = child->CtlColor(reinterpret_cast<HDC>(wp))) return reinterpret_cast<LRESULT>(brush);
    }
  }
  return DefaultProc(message, wp, lp);
}

}  // namespace winfx
