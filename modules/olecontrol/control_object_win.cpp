#include "control_object_win.h"

#include <cstdio>

namespace olecontrol {

std::atomic<long> g_liveCount{0};

namespace {

const wchar_t kWindowClass[] = L"TessOleControl";

std::string RectText(const RECT& r) {
  char buf[64];
  snprintf(buf, sizeof buf, "%ld,%ld,%ld,%ld", static_cast<long>(r.left), static_cast<long>(r.top),
           static_cast<long>(r.right), static_cast<long>(r.bottom));
  return buf;
}

bool RegisterWindowClassOnce() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(ThisModule(), kWindowClass, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcW;  // replaced per window by the object's procedure
  wc.hInstance = ThisModule();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  return RegisterClassExW(&wc) != 0;
}

}  // namespace

void Control::OnPaint(HDC dc, const RECT& area) { FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW)); }

ControlObject::ControlObject(std::unique_ptr<Control> control) : control_(std::move(control)) {
  ++g_liveCount;
  control_->Log().Write("create");
}

ControlObject::~ControlObject() {
  DestroyWindowNow();
  control_->Log().Write("destroy");
  --g_liveCount;
}

STDMETHODIMP ControlObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleObject) {
    *out = static_cast<IOleObject*>(this);
  } else if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow) {
    *out = static_cast<IOleInPlaceObject*>(this);
  } else if (iid == IID_IOleControl) {
    *out = static_cast<IOleControl*>(this);
  } else if (iid == IID_IViewObject || iid == IID_IViewObject2) {
    *out = static_cast<IViewObject2*>(this);
  } else if (iid == IID_IPersistStreamInit || iid == IID_IPersist) {
    *out = static_cast<IPersistStreamInit*>(this);
  } else if (iid == IID_IDispatch) {
    *out = static_cast<IDispatch*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}
STDMETHODIMP_(ULONG) ControlObject::AddRef() { return ++refs_; }
STDMETHODIMP_(ULONG) ControlObject::Release() {
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

// --- IOleObject ---
STDMETHODIMP ControlObject::SetClientSite(IOleClientSite* site) {
  control_->Log().Write("SetClientSite", site ? "site" : "none");
  site_ = winfx::ComPtr<IOleClientSite>::Share(site);
  return S_OK;
}
STDMETHODIMP ControlObject::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = winfx::ComPtr<IOleClientSite>(site_).detach();
  return S_OK;
}
STDMETHODIMP ControlObject::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }
STDMETHODIMP ControlObject::Close(DWORD) {
  control_->Log().Write("Close");
  InPlaceDeactivate();
  viewSink_.reset();
  return S_OK;
}
STDMETHODIMP ControlObject::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
STDMETHODIMP ControlObject::GetMoniker(DWORD, DWORD, IMoniker** m) {
  if (m) *m = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP ControlObject::InitFromData(IDataObject*, WINBOOL, DWORD) { return E_NOTIMPL; }
STDMETHODIMP ControlObject::GetClipboardData(DWORD, IDataObject** d) {
  if (d) *d = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP ControlObject::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) {
  control_->Log().Write("DoVerb", std::to_string(verb));
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
      return ActivateInPlace(site ? site : site_.get(), parent, rect);
    case OLEIVERB_HIDE:
      if (control_->window_) ShowWindow(control_->window_, SW_HIDE);
      return S_OK;
    default:
      return OLEOBJ_S_INVALIDVERB;
  }
}

HRESULT ControlObject::ActivateInPlace(IOleClientSite* site, HWND parent, LPCRECT rect) {
  if (control_->window_) {
    ShowWindow(control_->window_, SW_SHOW);
    return S_OK;
  }
  if (!site) return E_UNEXPECTED;
  winfx::ComPtr<IOleInPlaceSite> inplace;
  if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, inplace.put_void()))) return E_NOINTERFACE;
  if (inplace->CanInPlaceActivate() != S_OK) return E_FAIL;
  inplace->OnInPlaceActivate();
  HWND container = nullptr;
  inplace->GetWindow(&container);
  if (!container) container = parent;
  RECT pos{0, 0, 0, 0};
  if (rect) pos = *rect;
  {
    winfx::ComPtr<IOleInPlaceFrame> frame;
    winfx::ComPtr<IOleInPlaceUIWindow> doc;
    RECT clip;
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    if (FAILED(inplace->GetWindowContext(frame.put(), doc.put(), &pos, &clip, &info)) && rect)
      pos = *rect;
  }
  if (!container || !RegisterWindowClassOnce()) {
    inplace->OnInPlaceDeactivate();
    return E_FAIL;
  }
  HWND h = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, pos.left, pos.top,
                           pos.right - pos.left, pos.bottom - pos.top, container, nullptr, ThisModule(), nullptr);
  if (!h) {
    inplace->OnInPlaceDeactivate();
    return E_FAIL;
  }
  SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlObject::WndProc));
  control_->window_ = h;
  control_->container_ = container;
  inPlaceSite_ = inplace;
  char buf[64];
  snprintf(buf, sizeof buf, "parent=%p rect=", static_cast<void*>(container));
  control_->Log().Write("window", buf + RectText(pos));
  control_->OnCreated(h);
  RECT client;
  GetClientRect(h, &client);
  control_->OnSize(client.right, client.bottom);
  ShowWindow(h, SW_SHOW);
  return S_OK;
}

void ControlObject::DestroyWindowNow() {
  HWND h = control_->window_;
  if (!h) return;
  control_->OnDestroying(h);
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  SetWindowLongPtrW(h, GWLP_USERDATA, 0);
  control_->window_ = nullptr;
  DestroyWindow(h);
}

LRESULT CALLBACK ControlObject::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<ControlObject*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self) return DefWindowProcW(h, msg, wp, lp);
  Control& c = *self->control_;
  LRESULT result = 0;
  if (c.OnMessage(h, msg, wp, lp, &result)) return result;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT area;
      GetClientRect(h, &area);
      c.OnPaint(dc, area);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // OnPaint covers the whole area
    case WM_SIZE:
      c.OnSize(LOWORD(lp), HIWORD(lp));
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

STDMETHODIMP ControlObject::EnumVerbs(IEnumOLEVERB** e) {
  if (e) *e = nullptr;
  return OLEOBJ_E_NOVERBS;
}
STDMETHODIMP ControlObject::Update() { return S_OK; }
STDMETHODIMP ControlObject::IsUpToDate() { return S_OK; }
STDMETHODIMP ControlObject::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }
STDMETHODIMP ControlObject::GetUserType(DWORD, LPOLESTR* t) {
  if (t) *t = nullptr;
  return OLE_S_USEREG;
}
STDMETHODIMP ControlObject::SetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT || !size) return E_FAIL;
  extent_ = *size;
  return S_OK;
}
STDMETHODIMP ControlObject::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT || !size) return E_FAIL;
  *size = extent_;
  return S_OK;
}
STDMETHODIMP ControlObject::Advise(IAdviseSink*, DWORD* c) {
  if (c) *c = 0;
  return E_NOTIMPL;
}
STDMETHODIMP ControlObject::Unadvise(DWORD) { return E_NOTIMPL; }
STDMETHODIMP ControlObject::EnumAdvise(IEnumSTATDATA** e) {
  if (e) *e = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP ControlObject::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
            OLEMISC_SETCLIENTSITEFIRST;
  return S_OK;
}
STDMETHODIMP ControlObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// --- IOleInPlaceObject ---
STDMETHODIMP ControlObject::GetWindow(HWND* h) {
  if (!h) return E_POINTER;
  *h = control_->window_;
  return control_->window_ ? S_OK : E_FAIL;
}
STDMETHODIMP ControlObject::ContextSensitiveHelp(WINBOOL) { return E_NOTIMPL; }
STDMETHODIMP ControlObject::InPlaceDeactivate() {
  if (!control_->window_) return S_OK;
  control_->Log().Write("InPlaceDeactivate");
  DestroyWindowNow();
  if (inPlaceSite_) inPlaceSite_->OnInPlaceDeactivate();
  inPlaceSite_.reset();
  return S_OK;
}
STDMETHODIMP ControlObject::UIDeactivate() { return S_OK; }
STDMETHODIMP ControlObject::SetObjectRects(LPCRECT pos, LPCRECT) {
  if (!pos) return E_POINTER;
  control_->Log().Write("SetObjectRects", RectText(*pos));
  if (control_->window_)
    MoveWindow(control_->window_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
  return S_OK;
}
STDMETHODIMP ControlObject::ReactivateAndUndo() { return E_NOTIMPL; }

// --- IOleControl ---
STDMETHODIMP ControlObject::GetControlInfo(CONTROLINFO* info) {
  if (!info) return E_POINTER;
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}
STDMETHODIMP ControlObject::OnMnemonic(MSG*) { return S_OK; }
STDMETHODIMP ControlObject::OnAmbientPropertyChange(DISPID) { return S_OK; }
STDMETHODIMP ControlObject::FreezeEvents(WINBOOL) { return S_OK; }

// --- IViewObject2 ---
STDMETHODIMP ControlObject::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                                 WINBOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!dc || !bounds) return E_INVALIDARG;
  RECT area{bounds->left, bounds->top, bounds->right, bounds->bottom};
  control_->OnPaint(dc, area);
  return S_OK;
}
STDMETHODIMP ControlObject::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** p) {
  if (p) *p = nullptr;
  return S_FALSE;
}
STDMETHODIMP ControlObject::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP ControlObject::Unfreeze(DWORD) { return E_NOTIMPL; }
STDMETHODIMP ControlObject::SetAdvise(DWORD, DWORD, IAdviseSink* sink) {
  viewSink_ = winfx::ComPtr<IAdviseSink>::Share(sink);
  return S_OK;
}
STDMETHODIMP ControlObject::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects) *aspects = DVASPECT_CONTENT;
  if (flags) *flags = 0;
  if (sink) *sink = winfx::ComPtr<IAdviseSink>(viewSink_).detach();
  return S_OK;
}
STDMETHODIMP ControlObject::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  return GetExtent(aspect, size);
}

// --- IPersistStreamInit: nothing is persisted ---
STDMETHODIMP ControlObject::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = kServer.clsid;
  return S_OK;
}
STDMETHODIMP ControlObject::IsDirty() { return S_FALSE; }
STDMETHODIMP ControlObject::Load(LPSTREAM) { return S_OK; }
STDMETHODIMP ControlObject::Save(LPSTREAM, WINBOOL) { return S_OK; }
STDMETHODIMP ControlObject::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  size->QuadPart = 0;
  return S_OK;
}
STDMETHODIMP ControlObject::InitNew() {
  control_->Log().Write("InitNew");
  return S_OK;
}

// --- IDispatch over the member table ---
STDMETHODIMP ControlObject::GetTypeInfoCount(UINT* n) {
  if (!n) return E_POINTER;
  *n = 0;
  return S_OK;
}
STDMETHODIMP ControlObject::GetTypeInfo(UINT, LCID, ITypeInfo** t) {
  if (t) *t = nullptr;
  return DISP_E_BADINDEX;
}
STDMETHODIMP ControlObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  size_t n = 0;
  const Member* members = control_->Members(&n);
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    if (i == 0) {
      for (size_t m = 0; m < n; ++m)
        if (members[m].name && lstrcmpiW(members[m].name, names[0]) == 0) ids[0] = members[m].id;
    }
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

STDMETHODIMP ControlObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT* badArg) {
  if (!params) return E_POINTER;
  // Arguments arrive last first; the handlers and the log take them in declared order.
  std::vector<winfx::Variant> values;
  std::string details = std::to_string(id);
  for (UINT i = params->cArgs; i-- > 0;) {
    winfx::Variant v;
    VariantCopyInd(v.put(), &params->rgvarg[i]);
    details += '\t';
    details += CallLog::Describe(v.get());
    values.push_back(std::move(v));
  }
  const char* event = (flags & DISPATCH_PROPERTYPUT) ? "put" : (flags & DISPATCH_METHOD) ? "call" : "get";
  control_->Log().Write(event, details);

  size_t n = 0;
  const Member* members = control_->Members(&n);
  const Member* member = nullptr;
  for (size_t m = 0; m < n; ++m)
    if (members[m].id == id) member = &members[m];
  if (!member) return DISP_E_MEMBERNOTFOUND;
  unsigned wanted = (flags & DISPATCH_PROPERTYPUT) ? kPropPut : 0;
  if (!wanted) {
    if ((flags & DISPATCH_METHOD) && (member->kinds & kMethod)) wanted = kMethod;
    else if ((flags & DISPATCH_PROPERTYGET) && (member->kinds & kPropGet)) wanted = kPropGet;
  }
  if (!wanted || !(member->kinds & wanted)) return DISP_E_MEMBERNOTFOUND;
  if (member->argc >= 0 && static_cast<size_t>(member->argc) != values.size()) return DISP_E_BADPARAMCOUNT;
  if (badArg) *badArg = 0;
  winfx::Variant out;
  HRESULT hr = member->handler(*control_, Args(std::move(values)), &out);
  if (SUCCEEDED(hr) && result) {
    VariantInit(result);
    VariantCopy(result, const_cast<VARIANT*>(&out.get()));
  }
  return hr;
}

}  // namespace olecontrol
