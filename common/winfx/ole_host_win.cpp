#include "ole_host_win.h"

#include <olectl.h>

#include <atomic>

namespace winfx {

// The container's side: client site, in-place site and the in-place frame in one object
// (the frame has no menus or tool space to share).
class OleSite : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
 public:
  OleSite(HWND parent, const RECT& rect) : parent_(parent), rect_(rect) {}
  void SetRect(const RECT& r) { rect_ = r; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleInPlaceSite || iid == IID_IOleWindow) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return S_OK; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** m) override {
    if (m) *m = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** c) override {
    if (c) *c = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and the frame)
  STDMETHODIMP GetWindow(HWND* h) override {
    if (!h) return E_POINTER;
    *h = parent_;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO info) override {
    if (!frame || !doc || !pos || !clip) return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *doc = nullptr;
    *pos = rect_;
    GetClientRect(parent_, clip);
    if (info) {
      info->fMDIApp = FALSE;
      info->hwndFrame = parent_;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT r) override {
    if (r) rect_ = *r;
    return S_OK;
  }

  // IOleInPlaceUIWindow / IOleInPlaceFrame: no border space, menus or accelerators to share.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  virtual ~OleSite() = default;
  std::atomic<ULONG> refs_{1};
  HWND parent_;
  RECT rect_;
};

OleHost::OleHost() = default;
OleHost::~OleHost() { Close(); }

HRESULT OleHost::Create(const wchar_t* clsidText, HWND parent, const RECT& rect) {
  CLSID clsid;
  HRESULT hr = CLSIDFromString(const_cast<wchar_t*>(clsidText), &clsid);
  if (FAILED(hr)) return hr;
  return Create(clsid, parent, rect);
}

HRESULT OleHost::Create(REFCLSID clsid, HWND parent, const RECT& rect) {
  Close();
  ComPtr<IOleObject> object;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object.put_void());
  if (FAILED(hr)) return hr;
  parent_ = parent;
  site_ = ComPtr<OleSite>::Adopt(new OleSite(parent, rect));
  hr = object->SetClientSite(static_cast<IOleClientSite*>(site_.get()));
  if (FAILED(hr)) return hr;
  if (auto persist = object.As<IPersistStreamInit>(IID_IPersistStreamInit)) persist->InitNew();
  object_ = object;
  RECT pos = rect;
  hr = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(site_.get()), 0, parent,
                      &pos);
  if (FAILED(hr)) {
    Close();
    return hr;
  }
  dispatch_ = object.As<IDispatch>(IID_IDispatch);
  if (!dispatch_) {
    Close();
    return E_NOINTERFACE;
  }
  return S_OK;
}

HRESULT OleHost::Invoke(DISPID id, std::initializer_list<Variant> args, Variant* result) {
  return Call(id, DISPATCH_METHOD, std::vector<Variant>(args), result);
}
HRESULT OleHost::Invoke(DISPID id, const std::vector<Variant>& args, Variant* result) {
  return Call(id, DISPATCH_METHOD, args, result);
}
HRESULT OleHost::PutProperty(DISPID id, const Variant& value) {
  return Call(id, DISPATCH_PROPERTYPUT, {value}, nullptr);
}
HRESULT OleHost::GetProperty(DISPID id, Variant* value) { return Call(id, DISPATCH_PROPERTYGET, {}, value); }

HRESULT OleHost::Call(DISPID id, WORD flags, const std::vector<Variant>& args, Variant* result) {
  if (!dispatch_) return E_UNEXPECTED;
  // The callee reads its arguments last to first; our copies stay alive until Invoke returns.
  std::vector<VARIANT> reversed;
  reversed.reserve(args.size());
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->get());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  Variant ignored;
  EXCEPINFO ex{};
  UINT badArg = 0;
  HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                 (result ? result : &ignored)->put(), &ex, &badArg);
  SysFreeString(ex.bstrSource);
  SysFreeString(ex.bstrDescription);
  SysFreeString(ex.bstrHelpFile);
  return hr;
}

HRESULT OleHost::Move(const RECT& rect) {
  if (!object_) return E_UNEXPECTED;
  site_->SetRect(rect);
  auto inplace = object_.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
  if (!inplace) return E_NOINTERFACE;
  RECT clip;
  GetClientRect(parent_, &clip);
  return inplace->SetObjectRects(&rect, &clip);
}

HWND OleHost::ControlWindow() const {
  if (!object_) return nullptr;
  auto window = object_.As<IOleWindow>(IID_IOleWindow);
  HWND h = nullptr;
  if (!window || FAILED(window->GetWindow(&h))) return nullptr;
  return h;
}

void OleHost::Close() {
  dispatch_.reset();
  if (object_) {
    if (auto inplace = object_.As<IOleInPlaceObject>(IID_IOleInPlaceObject)) inplace->InPlaceDeactivate();
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_.reset();
  }
  site_.reset();
  parent_ = nullptr;
}

}  // namespace winfx
