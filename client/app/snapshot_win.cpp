#include "snapshot_win.h"

#include "app_win.h"
#include "codec_modules_win.h"
#include "handles_win.h"
#include "log_file.h"
#include "snapshot_paths.h"
#include "user_settings_win.h"

namespace {

class WindowDc {
 public:
  explicit WindowDc(HWND wnd) : wnd_(wnd), dc_(GetWindowDC(wnd)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(wnd_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  HDC dc_;
};

// The window as it stands on screen, frame and all, in a bitmap of the window's size.
winfx::UniqueGdi CaptureWindow(HWND wnd) {
  RECT rc;
  if (!GetWindowRect(wnd, &rc) || rc.right <= rc.left || rc.bottom <= rc.top) return {};
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  WindowDc source(wnd);
  if (!source.get()) return {};
  winfx::UniqueMemDc memory(CreateCompatibleDC(source.get()));
  winfx::UniqueGdi bitmap(CreateCompatibleBitmap(source.get(), width, height));
  if (!memory || !bitmap) return {};
  HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
  const bool copied = BitBlt(memory.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY) != FALSE;
  SelectObject(memory.get(), old);
  if (!copied) return {};
  return bitmap;
}

// A packed DIB of the bitmap in its own colour depth: 40-byte header, uncompressed, the
// colour table of the default palette for 8 bits a pixel or fewer, then the bits.
winfx::UniqueGlobal PackedDib(HBITMAP bitmap) {
  BITMAP bm;
  if (!GetObject(bitmap, sizeof bm, &bm)) return {};
  WORD bits = bm.bmBitsPixel * bm.bmPlanes;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24) bits = 32;
  const DWORD colours = bits <= 8 ? 1u << bits : 0;
  const DWORD stride = ((static_cast<DWORD>(bm.bmWidth) * bits + 31) / 32) * 4;
  const DWORD imageSize = stride * static_cast<DWORD>(bm.bmHeight);
  const SIZE_T total = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) + imageSize;

  winfx::UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total));
  if (!block) return {};
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block.get()));
  if (!header) return {};
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = bm.bmWidth;
  header->biHeight = bm.bmHeight;
  header->biPlanes = 1;
  header->biBitCount = bits;
  header->biCompression = BI_RGB;
  header->biSizeImage = imageSize;
  header->biClrUsed = 0;

  HDC screen = GetDC(nullptr);
  HPALETTE oldPalette = SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  RealizePalette(screen);
  BYTE* pixels = reinterpret_cast<BYTE*>(header) + sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
  const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels,
                              reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
  SelectPalette(screen, oldPalette, FALSE);
  ReleaseDC(nullptr, screen);
  // GetDIBits may rewrite the header's size fields: the block keeps the layout it was made for.
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biCompression = BI_RGB;
  header->biSizeImage = imageSize;
  GlobalUnlock(block.get());
  if (lines != bm.bmHeight) return {};
  return block;
}

// Puts the bitmap on the clipboard; on success the clipboard owns it. Skipped when the
// clipboard cannot be opened or emptied.
void ToClipboard(winfx::UniqueGdi* bitmap) {
  if (!OpenClipboard(nullptr)) {
    TLOG("【TakeSnapshot】the clipboard could not be opened (%lu): skipped", GetLastError());
    return;
  }
  if (!EmptyClipboard()) {
    TLOG("【TakeSnapshot】the clipboard could not be emptied (%lu): skipped", GetLastError());
  } else if (SetClipboardData(CF_BITMAP, bitmap->get())) {
    bitmap->release();
  } else {
    TLOG("【TakeSnapshot】the clipboard did not take the picture (%lu)", GetLastError());
  }
  CloseClipboard();
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates each missing level, outermost first; stops at the first that cannot be made.
void CreateFolderLevels(const std::string& folder) {
  for (const std::string& level : FolderLevels(folder)) {
    if (IsFolder(level)) continue;
    if (!CreateDirectoryA(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      TLOG("【TakeSnapshot】folder %s could not be created (%lu)", level.c_str(), GetLastError());
      return;
    }
  }
}

// The snapshot folder of the settings, created when missing; "" (logged) when it is unfit.
std::string SnapshotFolder() {
  UserSettings settings;
  LoadUserSettings(&settings);  // logs a refused path
  const std::string folder = settings.snapshotPath;
  const FolderCheck check = CheckSnapshotFolder(folder);
  if (check != FolderCheck::Ok) {
    TLOG("【TakeSnapshot】snapshot folder \"%s\" is %s: no picture written", folder.c_str(), FolderCheckText(check));
    return "";
  }
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    TLOG("【TakeSnapshot】snapshot folder %s names a file: no picture written", folder.c_str());
    return "";
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) CreateFolderLevels(folder);
  if (!IsFolder(folder)) {
    TLOG("【TakeSnapshot】snapshot folder %s is not there: no picture written", folder.c_str());
    return "";
  }
  return folder;
}

SnapshotTime Now() {
  char fixed[64] = "";
  SnapshotTime t;
  if (GetEnvironmentVariableA(kSnapshotTimeVariable, fixed, sizeof fixed) && ParseSnapshotTime(fixed, &t)) return t;
  SYSTEMTIME st;
  GetLocalTime(&st);
  return SnapshotTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

}  // namespace

SnapshotOutcome SnapshotWindow(HWND window, std::string* fileName, int quality) {
  if (!window || !IsWindow(window)) {
    TLOG("【TakeSnapshot】no main window");
    return SnapshotOutcome::Failed;
  }
  winfx::UniqueGdi bitmap = CaptureWindow(window);
  if (!bitmap) {
    TLOG("【TakeSnapshot】the window could not be copied (%lu)", GetLastError());
    return SnapshotOutcome::Failed;
  }
  // The picture is read before the clipboard takes the bitmap: from then on another program
  // may empty the clipboard and free it.
  winfx::UniqueGlobal dib = PackedDib(static_cast<HBITMAP>(bitmap.get()));
  ToClipboard(&bitmap);
  if (!dib) {
    TLOG("【TakeSnapshot】the picture could not be converted");
    return SnapshotOutcome::Failed;
  }

  const std::string folder = SnapshotFolder();
  if (folder.empty()) return SnapshotOutcome::Failed;
  const std::string name = SnapshotFileName(folder, Now());
  if (fileName) *fileName = name;

  if (!JpgModule().Ensure()) {
    TLOG("【TakeSnapshot】%s is not there: %s not written", JpgModule().FileName(), name.c_str());
    return SnapshotOutcome::NoEncoder;
  }
  if (!CodecWriteDibToJpeg(dib.get(), name.c_str(), quality)) {
    TLOG("【TakeSnapshot】%s could not be written", name.c_str());
    return SnapshotOutcome::Failed;
  }
  TLOG("【TakeSnapshot】%s written (quality %d)", name.c_str(), quality);
  return SnapshotOutcome::Written;
}

bool TakeSnapshot(std::string* fileName, int quality) {
  const winfx::App* app = winfx::App::Get();
  return SnapshotWindow(app ? app->MainWindow() : nullptr, fileName, quality) != SnapshotOutcome::Failed;
}
