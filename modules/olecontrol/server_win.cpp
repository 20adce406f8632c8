// The DLL side of a control: class factory, the four exports and the registry entries.
#include <windows.h>
#include <ole2.h>

#include <string>

#include "control_object_win.h"

namespace olecontrol {
namespace {

HMODULE g_module = nullptr;

class Factory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is static: it lives as long as the DLL.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    std::unique_ptr<Control> control = kServer.create();
    if (!control) return E_OUTOFMEMORY;
    auto* object = new ControlObject(std::move(control));
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
  }
  STDMETHODIMP LockServer(WINBOOL lock) override {
    if (lock) ++g_liveCount;
    else --g_liveCount;
    return S_OK;
  }
};

Factory g_factory;

std::wstring ClassKey() {
  wchar_t text[64] = L"";
  StringFromGUID2(kServer.clsid, text, 64);
  return std::wstring(L"CLSID\\") + text;
}

bool SetString(HKEY root, const std::wstring& sub, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, sub.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace

HMODULE ThisModule() { return g_module; }

}  // namespace olecontrol

using olecontrol::g_liveCount;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    olecontrol::g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != olecontrol::kServer.clsid) return CLASS_E_CLASSNOTAVAILABLE;
  return olecontrol::g_factory.QueryInterface(iid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return g_liveCount == 0 ? S_OK : S_FALSE; }

// HKEY_CLASSES_ROOT\CLSID\{...}: the description; InprocServer32: this file, apartment threaded.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(olecontrol::g_module, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return SELFREG_E_CLASS;
  std::wstring key = olecontrol::ClassKey();
  std::wstring server = key + L"\\InprocServer32";
  bool ok = olecontrol::SetString(HKEY_CLASSES_ROOT, key, nullptr, olecontrol::kServer.description) &&
            olecontrol::SetString(HKEY_CLASSES_ROOT, server, nullptr, path) &&
            olecontrol::SetString(HKEY_CLASSES_ROOT, server, L"ThreadingModel", L"Apartment");
  return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  std::wstring key = olecontrol::ClassKey();
  LONG a = RegDeleteKeyW(HKEY_CLASSES_ROOT, (key + L"\\InprocServer32").c_str());
  LONG b = RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
  bool ok = (a == ERROR_SUCCESS || a == ERROR_FILE_NOT_FOUND) && (b == ERROR_SUCCESS || b == ERROR_FILE_NOT_FOUND);
  return ok ? S_OK : SELFREG_E_CLASS;
}
