#include "qvzip_win.h"

#include <windows.h>

#include "log_file.h"

UncompressFn QvZipUncompress() {
  static HMODULE module = nullptr;
  static UncompressFn uncompress = nullptr;
  if (uncompress) return uncompress;
  module = LoadLibraryA("QVZip.dll");
  if (!module) {
    TLOG("QVZip.dll could not be loaded (error %lu)", GetLastError());
    return nullptr;
  }
  FARPROC c = GetProcAddress(module, "compress");
  FARPROC u = GetProcAddress(module, "uncompress");
  if (!c || !u) {
    TLOG("QVZip.dll lacks %s", !c ? "compress" : "uncompress");
    FreeLibrary(module);
    module = nullptr;
    return nullptr;
  }
  uncompress = reinterpret_cast<UncompressFn>(reinterpret_cast<void*>(u));
  return uncompress;
}
