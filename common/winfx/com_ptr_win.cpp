#include "com_ptr_win.h"

namespace winfx {

Bstr Bstr::FromMultiByte(const char* text, UINT codePage) {
  if (!text) text = "";
  int n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  Bstr b;
  if (n <= 0) return Bstr(L"");
  b.b_ = SysAllocStringLen(nullptr, static_cast<UINT>(n - 1));
  if (b.b_) MultiByteToWideChar(codePage, 0, text, -1, b.b_, n);
  return b;
}

Variant Variant::I2(short v) {
  Variant r;
  r.v_.vt = VT_I2;
  r.v_.iVal = v;
  return r;
}
Variant Variant::I4(long v) {
  Variant r;
  r.v_.vt = VT_I4;
  r.v_.lVal = v;
  return r;
}
Variant Variant::Bool(bool v) {
  Variant r;
  r.v_.vt = VT_BOOL;
  r.v_.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return r;
}
Variant Variant::Text(const wchar_t* v) {
  Variant r;
  r.v_.bstrVal = SysAllocString(v ? v : L"");
  if (r.v_.bstrVal) r.v_.vt = VT_BSTR;
  return r;
}
Variant Variant::Text(const char* v, UINT codePage) {
  Variant r;
  r.v_.bstrVal = Bstr::FromMultiByte(v, codePage).detach();
  if (r.v_.bstrVal) r.v_.vt = VT_BSTR;
  return r;
}
Variant Variant::Missing() {
  Variant r;
  r.v_.vt = VT_ERROR;
  r.v_.scode = DISP_E_PARAMNOTFOUND;
  return r;
}

bool Variant::ToI4(long* out) const {
  VARIANT tmp;
  VariantInit(&tmp);
  if (FAILED(VariantChangeType(&tmp, const_cast<VARIANT*>(&v_), 0, VT_I4))) return false;
  *out = tmp.lVal;
  return true;
}
bool Variant::ToBool(bool* out) const {
  VARIANT tmp;
  VariantInit(&tmp);
  if (FAILED(VariantChangeType(&tmp, const_cast<VARIANT*>(&v_), 0, VT_BOOL))) return false;
  *out = tmp.boolVal != VARIANT_FALSE;
  return true;
}
std::wstring Variant::ToText() const {
  VARIANT tmp;
  VariantInit(&tmp);
  if (FAILED(VariantChangeType(&tmp, const_cast<VARIANT*>(&v_), 0, VT_BSTR))) return {};
  std::wstring s(tmp.bstrVal ? tmp.bstrVal : L"", tmp.bstrVal ? SysStringLen(tmp.bstrVal) : 0);
  VariantClear(&tmp);
  return s;
}

}  // namespace winfx
