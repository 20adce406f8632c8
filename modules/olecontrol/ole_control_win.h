// Our own in-process ActiveX controls: a control derives from olecontrol::Control, declares
// its dispatch members in a table, and its DLL defines olecontrol::kServer. The library
// supplies the COM object (dispatch over the table, in-place activation into the
// container's window, persistence and view stubs), the class factory, the four DLL exports
// and the call log every control keeps.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>
#include <vector>

#include "com_ptr_win.h"

namespace olecontrol {

class Control;

// The arguments of one dispatch call, in the order the member declares them.
class Args {
 public:
  explicit Args(std::vector<winfx::Variant> values) : values_(std::move(values)) {}
  size_t size() const { return values_.size(); }
  const winfx::Variant& operator[](size_t i) const { return values_[i]; }
  // The argument coerced; false when missing or not convertible.
  bool I4(size_t i, long* out) const { return i < size() && values_[i].ToI4(out); }
  bool Bool(size_t i, bool* out) const { return i < size() && values_[i].ToBool(out); }
  std::wstring Text(size_t i) const { return i < size() ? values_[i].ToText() : std::wstring(); }

 private:
  std::vector<winfx::Variant> values_;
};

enum MemberKind : unsigned { kMethod = 1, kPropGet = 2, kPropPut = 4 };

// A handler fills `result` (left VT_EMPTY for none) and returns S_OK or an error.
using Handler = HRESULT (*)(Control& self, const Args& args, winfx::Variant* result);

struct Member {
  DISPID id;
  const wchar_t* name;  // for GetIDsOfNames
  unsigned kinds;       // MemberKind bits accepted
  int argc;             // arguments expected (a property put counts its value), -1 any
  Handler handler;
};

// Appends one line per call to the control's call log (UTF-8, tab separated):
//   <control name>\t<event>[\t<details>]
// The file is the environment variable TESS_CONTROL_LOG when set, otherwise
// "<DLL base name>.calls.log" beside the DLL.
class CallLog {
 public:
  explicit CallLog(std::string control) : control_(std::move(control)) {}
  void Write(const std::string& event, const std::string& details = std::string()) const;
  static std::wstring Path();
  // A VARIANT as the log shows it: I2:5 I4:-1 BOOL:1 BSTR:"text" EMPTY ERROR (missing) VT<n>.
  static std::string Describe(const VARIANT& v);

 private:
  std::string control_;
};

class Control {
 public:
  explicit Control(const char* name) : log_(name) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual const Member* Members(size_t* count) const = 0;

  // The control's window exists (child windows can be made here) / is about to go.
  virtual void OnCreated(HWND) {}
  virtual void OnDestroying(HWND) {}
  virtual void OnSize(int, int) {}
  // Paints the client area (also used for IViewObject::Draw).
  virtual void OnPaint(HDC dc, const RECT& area);
  // Messages the control handles itself (return true with *result set when handled).
  virtual bool OnMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }

  HWND Window() const { return window_; }
  HWND ContainerWindow() const { return container_; }
  const CallLog& Log() const { return log_; }

 private:
  friend class ControlObject;
  CallLog log_;
  HWND window_ = nullptr;
  HWND container_ = nullptr;
};

// What a control DLL tells the library about itself (define it once in the DLL).
struct ServerInfo {
  CLSID clsid;
  const wchar_t* description;                // default value of the class key
  std::unique_ptr<Control> (*create)();
};
extern const ServerInfo kServer;

// The DLL's own module (the folder of the default call log, the registered path).
HMODULE ThisModule();

}  // namespace olecontrol
