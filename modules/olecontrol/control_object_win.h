// The COM object around one Control (internal to the library).
#pragma once

#include <olectl.h>

#include <atomic>
#include <memory>

#include "ole_control_win.h"

namespace olecontrol {

// Objects and server locks alive in this DLL (DllCanUnloadNow).
extern std::atomic<long> g_liveCount;

class ControlObject : public IOleObject,
                      public IOleInPlaceObject,
                      public IOleControl,
                      public IViewObject2,
                      public IPersistStreamInit,
                      public IDispatch {
 public:
  explicit ControlObject(std::unique_ptr<Control> control);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override;
  STDMETHODIMP Close(DWORD) override;
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override;
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override;
  STDMETHODIMP InitFromData(IDataObject*, WINBOOL, DWORD) override;
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override;
  STDMETHODIMP Update() override;
  STDMETHODIMP IsUpToDate() override;
  STDMETHODIMP GetUserClassID(CLSID* clsid) override;
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override;
  STDMETHODIMP SetExtent(DWORD, SIZEL*) override;
  STDMETHODIMP GetExtent(DWORD, SIZEL*) override;
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override;
  STDMETHODIMP Unadvise(DWORD) override;
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override;
  STDMETHODIMP GetMiscStatus(DWORD, DWORD*) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override;

  // IOleWindow / IOleInPlaceObject
  STDMETHODIMP GetWindow(HWND* h) override;
  STDMETHODIMP ContextSensitiveHelp(WINBOOL) override;
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT clip) override;
  STDMETHODIMP ReactivateAndUndo() override;

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG*) override;
  STDMETHODIMP OnAmbientPropertyChange(DISPID) override;
  STDMETHODIMP FreezeEvents(WINBOOL) override;

  // IViewObject2
  STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                    WINBOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override;
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override;
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override;
  STDMETHODIMP Unfreeze(DWORD) override;
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) override;
  STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) override;
  STDMETHODIMP GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL) override;

  // IPersist / IPersistStreamInit
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  STDMETHODIMP IsDirty() override;
  STDMETHODIMP Load(LPSTREAM) override;
  STDMETHODIMP Save(LPSTREAM, WINBOOL) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override;
  STDMETHODIMP InitNew() override;

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* n) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT* badArg) override;

 private:
  ~ControlObject();
  HRESULT ActivateInPlace(IOleClientSite* site, HWND parent, LPCRECT rect);
  void DestroyWindowNow();
  static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);

  std::atomic<ULONG> refs_{1};
  std::unique_ptr<Control> control_;
  winfx::ComPtr<IOleClientSite> site_;
  winfx::ComPtr<IOleInPlaceSite> inPlaceSite_;
  winfx::ComPtr<IAdviseSink> viewSink_;
  SIZEL extent_{2540, 2540};  // HIMETRIC until the container sets one
};

}  // namespace olecontrol
