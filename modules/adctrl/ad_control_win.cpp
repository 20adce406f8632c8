// The advertisement and logo control: takes its owner and option (dispatch 5 and 3), a
// content path handed over by address (13) and a show request (9), and shows the picture or
// the page in its area.
#include <cstdio>
#include <string>
#include <vector>

#include "ad_content.h"
#include "dib_reader.h"
#include "ole_control_win.h"

namespace {

const size_t kMaxPath = 259;
const size_t kMaxPage = 64 * 1024;

// Reads a zero-terminated 8-bit text at an address another module handed over, without
// touching memory that is not committed and readable.
bool ReadTextAt(uintptr_t address, std::string* out) {
  out->clear();
  const char* p = reinterpret_cast<const char*>(address);
  while (out->size() <= kMaxPath) {
    MEMORY_BASIC_INFORMATION mbi;
    if (!p || VirtualQuery(p, &mbi, sizeof mbi) != sizeof mbi) return false;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (mbi.State != MEM_COMMIT || !(mbi.Protect & readable) || (mbi.Protect & (PAGE_GUARD | PAGE_NOACCESS)))
      return false;
    const char* end = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize;
    for (; p < end; ++p) {
      if (*p == '\0') return true;
      if (out->size() == kMaxPath) return false;
      out->push_back(*p);
    }
  }
  return false;
}

std::wstring Wide(const std::string& s, UINT cp) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(cp, cp == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, s.data(), static_cast<int>(s.size()),
                              nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(n, L'\0');
  MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
  return w;
}

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

bool ReadFileBytes(const std::wstring& path, size_t limit, std::vector<uint8_t>* out) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(f, &size) && size.QuadPart >= 0 && static_cast<uint64_t>(size.QuadPart) <= limit;
  if (ok) {
    out->resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ok = out->empty() || (ReadFile(f, out->data(), static_cast<DWORD>(out->size()), &got, nullptr) && got == out->size());
  }
  CloseHandle(f);
  return ok;
}

class AdControl : public olecontrol::Control {
 public:
  AdControl() : Control("QVAdCtrl") {}
  const olecontrol::Member* Members(size_t* count) const override;
  void OnPaint(HDC dc, const RECT& area) override;

  long option = 0;
  HWND owner = nullptr;
  std::wstring contentPath;  // from dispatch 13

  // Shows the picture of the content path, or the page file when one is named.
  void Show(const std::wstring& page) {
    picture_ = DibImage();
    pageText_.clear();
    std::vector<uint8_t> bytes;
    if (!page.empty()) {
      if (!ReadFileBytes(page, kMaxPage, &bytes)) {
        Log().Write("error", "page unreadable: " + Utf8(page));
      } else {
        std::string text = AdPageText(std::string(bytes.begin(), bytes.end()));
        std::wstring w = Wide(text, CP_UTF8);
        pageText_ = w.empty() ? Wide(text, 936) : w;
        Log().Write("shown", "page " + Utf8(page));
      }
    } else if (!contentPath.empty()) {
      DibResult r = DibResult::Unsupported;
      if (ReadFileBytes(contentPath, 64u * 1024 * 1024, &bytes))
        r = DibReadBmpFile(bytes.data(), bytes.size(), &picture_, DibSizeField::Ignored);
      if (r == DibResult::Ok)
        Log().Write("shown", "picture " + std::to_string(picture_.width) + "x" + std::to_string(picture_.height));
      else
        Log().Write("error", "picture unreadable: " + Utf8(contentPath));
    }
    if (Window()) InvalidateRect(Window(), nullptr, TRUE);
  }

 private:
  DibImage picture_;
  std::wstring pageText_;
};

void AdControl::OnPaint(HDC dc, const RECT& area) {
  HBRUSH back = CreateSolidBrush(RGB(0x1e, 0x3a, 0x2c));
  FillRect(dc, &area, back);
  DeleteObject(back);
  if (picture_.width > 0 && picture_.height > 0) {
    // Our reader gives top-down RGBA; GDI wants BGRA.
    std::vector<uint8_t> bgra(picture_.rgba);
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = picture_.width;
    bi.bmiHeader.biHeight = -picture_.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0, picture_.width,
                  picture_.height, bgra.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
  } else if (!pageText_.empty()) {
    RECT r = area;
    InflateRect(&r, -6, -4);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xf0, 0xe6, 0xc8));
    DrawTextW(dc, pageText_.c_str(), static_cast<int>(pageText_.size()), &r, DT_WORDBREAK | DT_NOPREFIX);
  }
}

HRESULT SetOption(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  return a.I4(0, &static_cast<AdControl&>(c).option) ? S_OK : DISP_E_TYPEMISMATCH;
}

HRESULT SetOwner(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  long h = 0;
  if (!a.I4(0, &h)) return DISP_E_TYPEMISMATCH;
  static_cast<AdControl&>(c).owner = reinterpret_cast<HWND>(static_cast<INT_PTR>(h));
  return S_OK;
}

// 9: (kind, page file or empty, -, -, -, -): the page when named, else the handed-over content.
HRESULT ShowContent(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  long kind = 0;
  if (!a.I4(0, &kind)) return DISP_E_TYPEMISMATCH;
  static_cast<AdControl&>(c).Show(a.Text(1));
  return S_OK;
}

// 13: (1, 0, address of the path text): the path is read in place during the call.
HRESULT SetContentPath(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  auto& self = static_cast<AdControl&>(c);
  long kind = 0, flags = 0, address = 0;
  if (!a.I4(0, &kind) || !a.I4(1, &flags) || !a.I4(2, &address)) return DISP_E_TYPEMISMATCH;
  std::string path;
  if (!ReadTextAt(static_cast<uintptr_t>(static_cast<unsigned long>(address)), &path)) {
    self.Log().Write("error", "content path unreadable");
    return E_INVALIDARG;
  }
  self.contentPath = Wide(path, 936);
  self.Log().Write("content", Utf8(self.contentPath));
  return S_OK;
}

const olecontrol::Member kMembers[] = {
    {3, L"SetOption", olecontrol::kMethod, 1, &SetOption},
    {5, L"SetOwner", olecontrol::kMethod, 1, &SetOwner},
    {9, L"ShowContent", olecontrol::kMethod, 6, &ShowContent},
    {13, L"SetContentPath", olecontrol::kMethod, 3, &SetContentPath},
};

const olecontrol::Member* AdControl::Members(size_t* count) const {
  *count = sizeof kMembers / sizeof kMembers[0];
  return kMembers;
}

}  // namespace

// {11DC869E-8872-401D-BE9C-8B139E766743}
const olecontrol::ServerInfo olecontrol::kServer = {
    {0x11dc869e, 0x8872, 0x401d, {0xbe, 0x9c, 0x8b, 0x13, 0x9e, 0x76, 0x67, 0x43}},
    L"QVAdCtrl Control",
    []() -> std::unique_ptr<olecontrol::Control> { return std::make_unique<AdControl>(); }};
