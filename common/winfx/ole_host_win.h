// A small OLE container: hosts one ActiveX control, created by class identifier and
// activated in place inside a child window of a host window, and calls it by dispatch id.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <initializer_list>
#include <vector>

#include "com_ptr_win.h"

namespace winfx {

// OLE for the calling thread (apartment threaded) for a scope.
class OleScope {
 public:
  OleScope() : hr_(OleInitialize(nullptr)) {}
  ~OleScope() {
    if (SUCCEEDED(hr_)) OleUninitialize();
  }
  OleScope(const OleScope&) = delete;
  OleScope& operator=(const OleScope&) = delete;
  bool ok() const { return SUCCEEDED(hr_); }

 private:
  HRESULT hr_;
};

class OleSite;

class OleHost {
 public:
  OleHost();
  ~OleHost();  // closes the control
  OleHost(const OleHost&) = delete;
  OleHost& operator=(const OleHost&) = delete;

  // Creates the control (in-process) and activates it in place in `parent` at `rect`
  // (client coordinates of parent). Needs OLE on this thread (OleScope).
  HRESULT Create(REFCLSID clsid, HWND parent, const RECT& rect);
  // The same, from a "{...}" class identifier text.
  HRESULT Create(const wchar_t* clsidText, HWND parent, const RECT& rect);
  bool created() const { return static_cast<bool>(object_); }

  // A method call; the arguments in the order the member declares them.
  HRESULT Invoke(DISPID id, std::initializer_list<Variant> args, Variant* result = nullptr);
  HRESULT Invoke(DISPID id, const std::vector<Variant>& args, Variant* result = nullptr);
  HRESULT PutProperty(DISPID id, const Variant& value);
  HRESULT GetProperty(DISPID id, Variant* value);

  // Moves and sizes the control inside its parent.
  HRESULT Move(const RECT& rect);
  // The control's own window (nullptr while it is not active in place).
  HWND ControlWindow() const;
  HWND Parent() const { return parent_; }
  // Deactivates and closes the control and lets go of it.
  void Close();

 private:
  HRESULT Call(DISPID id, WORD flags, const std::vector<Variant>& args, Variant* result);

  HWND parent_ = nullptr;
  ComPtr<OleSite> site_;
  ComPtr<IOleObject> object_;
  ComPtr<IDispatch> dispatch_;
};

}  // namespace winfx
