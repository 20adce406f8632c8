// RAII owners for COM interface pointers, BSTRs and VARIANTs.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include <string>
#include <utility>

namespace winfx {

// Holds one reference to an interface; releases it when done.
template <typename I>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  // Takes over a reference the caller already owns.
  static ComPtr Adopt(I* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  // Adds a reference of its own.
  static ComPtr Share(I* p) {
    if (p) p->AddRef();
    return Adopt(p);
  }
  I* get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: drops what is held and hands out the slot.
  I** put() {
    reset();
    return &p_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  I* detach() { return std::exchange(p_, nullptr); }
  template <typename J>
  ComPtr<J> As(REFIID iid) const {
    ComPtr<J> out;
    if (p_) p_->QueryInterface(iid, out.put_void());
    return out;
  }

 private:
  I* p_ = nullptr;
};

// Owns one BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : b_(SysAllocString(text)) {}
  Bstr(const wchar_t* text, size_t n) : b_(SysAllocStringLen(text, static_cast<UINT>(n))) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(Bstr&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
  Bstr& operator=(Bstr&& o) noexcept {
    if (this != &o) {
      SysFreeString(b_);
      b_ = std::exchange(o.b_, nullptr);
    }
    return *this;
  }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  // 8-bit text in the given code page (the client's texts are GBK, 936).
  static Bstr FromMultiByte(const char* text, UINT codePage = 936);
  BSTR get() const { return b_; }
  BSTR detach() { return std::exchange(b_, nullptr); }
  size_t size() const { return b_ ? SysStringLen(b_) : 0; }

 private:
  BSTR b_ = nullptr;
};

// Owns one VARIANT (cleared on destruction), with the kinds the controls take.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant& o) {
    VariantInit(&v_);
    VariantCopy(&v_, const_cast<VARIANT*>(&o.v_));
  }
  Variant& operator=(const Variant& o) {
    if (this != &o) VariantCopy(&v_, const_cast<VARIANT*>(&o.v_));
    return *this;
  }
  Variant(Variant&& o) noexcept {
    v_ = o.v_;
    VariantInit(&o.v_);
  }
  Variant& operator=(Variant&& o) noexcept {
    if (this != &o) {
      VariantClear(&v_);
      v_ = o.v_;
      VariantInit(&o.v_);
    }
    return *this;
  }

  static Variant I2(short v);
  static Variant I4(long v);
  static Variant Bool(bool v);
  static Variant Text(const wchar_t* v);                         // VT_BSTR
  static Variant Text(const char* v, UINT codePage = 936);     // VT_BSTR from 8-bit text
  static Variant Missing();                                      // an optional argument left out

  VARTYPE type() const { return v_.vt; }
  // The value as a 32-bit integer or boolean after coercion (false when it has none).
  bool ToI4(long* out) const;
  bool ToBool(bool* out) const;
  std::wstring ToText() const;  // empty when not convertible
  const VARIANT& get() const { return v_; }
  VARIANT* put() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

}  // namespace winfx
