// A control with a few members of each kind, for the container's and the library's tests.
#include "ole_control_win.h"

namespace {

class TestControl : public olecontrol::Control {
 public:
  TestControl() : Control("TestCtl") {}
  const olecontrol::Member* Members(size_t* count) const override;
  long value = 7;
};

// 1: (I4, BSTR) -> BSTR "<n>:<text>"
HRESULT Echo(olecontrol::Control&, const olecontrol::Args& a, winfx::Variant* r) {
  long n = 0;
  if (!a.I4(0, &n)) return DISP_E_TYPEMISMATCH;
  *r = winfx::Variant::Text((std::to_wstring(n) + L":" + a.Text(1)).c_str());
  return S_OK;
}
// 2: property I4
HRESULT Value(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant* r) {
  auto& self = static_cast<TestControl&>(c);
  if (a.size() == 1) return a.I4(0, &self.value) ? S_OK : DISP_E_TYPEMISMATCH;
  *r = winfx::Variant::I4(self.value);
  return S_OK;
}
// 3: (BOOL) -> BOOL negated
HRESULT Not(olecontrol::Control&, const olecontrol::Args& a, winfx::Variant* r) {
  bool b = false;
  if (!a.Bool(0, &b)) return DISP_E_TYPEMISMATCH;
  *r = winfx::Variant::Bool(!b);
  return S_OK;
}
// 4: () -> I4 the control's window
HRESULT Window(olecontrol::Control& c, const olecontrol::Args&, winfx::Variant* r) {
  *r = winfx::Variant::I4(static_cast<long>(reinterpret_cast<INT_PTR>(c.Window())));
  return S_OK;
}

const olecontrol::Member kMembers[] = {
    {1, L"Echo", olecontrol::kMethod, 2, &Echo},
    {2, L"Value", olecontrol::kPropGet | olecontrol::kPropPut, -1, &Value},
    {3, L"Not", olecontrol::kMethod, 1, &Not},
    {4, L"Window", olecontrol::kMethod, 0, &Window},
};

const olecontrol::Member* TestControl::Members(size_t* count) const {
  *count = sizeof kMembers / sizeof kMembers[0];
  return kMembers;
}

}  // namespace

// {5E7A1C3B-2F4D-4B8E-9A61-0C3D7E8F9A10}
const olecontrol::ServerInfo olecontrol::kServer = {
    {0x5e7a1c3b, 0x2f4d, 0x4b8e, {0x9a, 0x61, 0x0c, 0x3d, 0x7e, 0x8f, 0x9a, 0x10}},
    L"Tessaro test control",
    []() -> std::unique_ptr<olecontrol::Control> { return std::make_unique<TestControl>(); }};
