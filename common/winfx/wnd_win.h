// A window object: one window procedure maps the handle to its object and
// dispatches each message to the handler registered for it.
#pragma once

#include <windows.h>

#include <functional>
#include <unordered_map>

namespace winfx {

class Wnd {
 public:
  using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

  Wnd() = default;
  virtual ~Wnd();
  Wnd(const Wnd&) = delete;
  Wnd& operator=(const Wnd&) = delete;

  // Registers a class whose windows dispatch through Wnd (once per name; false on failure).
  static bool RegisterWindowClass(const char* className, UINT classStyle, HCURSOR cursor = nullptr,
                            HBRUSH background = nullptr, HICON icon = nullptr);

  bool Create(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int w, int h,
              HWND parent = nullptr, HMENU menu = nullptr);

  // The same for a Unicode class: its windows get UTF-16 text and characters (WM_CHAR).
  static bool RegisterWindowClassW(const wchar_t* className, UINT classStyle, HCURSOR cursor = nullptr);
  bool CreateW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int w,
               int h, HWND parent = nullptr, HMENU menu = nullptr);
  // Takes over an existing window (a dialog) so that its messages reach the handlers.
  void Attach(HWND hwnd);
  bool DestroyWindow();

  HWND Handle() const { return hwnd_; }
  void On(UINT message, Handler handler) { handlers_[message] = std::move(handler); }
  void CenterWindow();

  static Wnd* FromHandle(HWND hwnd);

  // An owner-drawn child draws itself: its parent's WM_DRAWITEM is passed on to the child's
  // object when the parent has no handler of its own. True when drawn.
  virtual bool DrawItem(const DRAWITEMSTRUCT&) { return false; }
  // The same for WM_MEASUREITEM (list and combo boxes) and the WM_CTLCOLOR* messages: an
  // owner-drawn child answers with its own colours (a null brush leaves it to the parent).
  virtual bool MeasureItem(MEASUREITEMSTRUCT*) { return false; }
  virtual HBRUSH CtlColor(HDC) { return nullptr; }

 protected:
  // Called for messages with no handler.
  virtual LRESULT DefaultProc(UINT message, WPARAM wp, LPARAM lp);
  // Last message the window sees; the object may go away after it.
  virtual void OnFinalMessage() {}

  // Makes FromHandle(hwnd) find this object.
  void BindHandle(HWND hwnd);
  void UnbindHandle();
  LRESULT Dispatch(UINT message, WPARAM wp, LPARAM lp);
  bool HasHandler(UINT message) const { return handlers_.count(message) != 0; }

  HWND hwnd_ = nullptr;
  WNDPROC previousProc_ = nullptr;  // set when attached to a window of another class

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);

  std::unordered_map<UINT, Handler> handlers_;
};

}  // namespace winfx
