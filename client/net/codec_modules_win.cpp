#include "codec_modules_win.h"

#include "log_file.h"

const CCodecModule::Export kGifModuleExports[kGifExportCount] = {
    {"GetNextRawFrameData", true}, {"GetGlobalColorIndexData", true}, {"GetGlobalColorIndexTotal", true},
    {"GetNextImage", true},        {"GetImageSize", true},            {"CloseGifHandle", true},
    {"LoadGifFromMem", true},      {"LoadGifFile", true},             {"Reset", true},
    {"CreateCurrentBmp", true},    {"LoadTGAFile", false},            {"LoadTgaFromMem", false},
    {"CreateBitmapFromTGA", false}, {"CloseTGAHandle", false},        {"GetTgaWidth", false},
    {"GetTgaHeight", false},       {"GetTgaPalNum", false},           {"GetTgaPixelDepth", false},
    {"GetTgaGetImageData", false}, {"GetTgaGetImagePalData", false},  {"GetTgaGetImageAlphaData", false},
};
const CCodecModule::Export kJpgModuleExports[kJpgExportCount] = {
    {"LoadJpgFileImageData", true}, {"LoadJpgImageDataFromMem", true}, {"LoadJpgFile", true},
    {"LoadJpgFromMem", true},       {"WriteBitmapToJpeg", true},       {"WriteDibToJpeg", true},
    {"WriteDibToJpegMEM", true},    {"GetPointerFromHandleLock", true}, {"UnLockDataHandle", true},
    {"FreeDataHandle", true},
};
const CCodecModule::Export kPngModuleExports[kPngExportCount] = {
    {"LoadPNGFile", true}, {"LoadPNGFromMem", true}, {"WriteBmpToPNGMem", true}, {"WriteBmpToPNGFile", true},
    {"WriteImageDataToPNGMem", true},
};

CCodecModule::CCodecModule(const char* fileName, const Export* exports, size_t count)
    : fileName_(fileName), exports_(exports), count_(count), procs_(count, nullptr) {}

CCodecModule::~CCodecModule() {
  if (HMODULE module = module_.load()) FreeLibrary(module);
  if (CRITICAL_SECTION* lock = lock_.load()) {
    DeleteCriticalSection(lock);
    delete lock;
  }
}

CRITICAL_SECTION* CCodecModule::Lock() {
  CRITICAL_SECTION* lock = lock_.load();
  if (lock) return lock;
  CRITICAL_SECTION* made = new CRITICAL_SECTION;
  InitializeCriticalSection(made);
  if (lock_.compare_exchange_strong(lock, made)) return made;
  DeleteCriticalSection(made);  // another thread created it first
  delete made;
  return lock;
}

bool CCodecModule::Ensure() {
  if (module_.load()) return true;
  if (failed_.load()) return false;
  CRITICAL_SECTION* lock = Lock();
  EnterCriticalSection(lock);
  bool ok = module_.load() != nullptr;
  if (!ok && !failed_.load()) {
    HMODULE module = LoadLibraryA(fileName_);
    if (!module) {
      TLOG("image codec module %s not loaded, error %lu", fileName_, GetLastError());
    } else {
      ok = true;
      for (size_t i = 0; i < count_; ++i) {
        procs_[i] = GetProcAddress(module, exports_[i].name);
        if (!procs_[i] && exports_[i].required) {
          TLOG("image codec module %s lacks %s", fileName_, exports_[i].name);
          ok = false;
        }
      }
      if (ok) {
        module_.store(module);
      } else {
        FreeLibrary(module);
        procs_.assign(count_, nullptr);
      }
    }
    if (!ok) failed_.store(true);
  }
  LeaveCriticalSection(lock);
  return ok;
}

CCodecModule& GifModule() {
  static CCodecModule module("QVGIFTGA.dll", kGifModuleExports, kGifExportCount);
  return module;
}
CCodecModule& JpgModule() {
  static CCodecModule module("QVJPG.dll", kJpgModuleExports, kJpgExportCount);
  return module;
}
CCodecModule& PngModule() {
  static CCodecModule module("QVPNG.dll", kPngModuleExports, kPngExportCount);
  return module;
}

namespace {

template <typename Fn>
Fn Get(CCodecModule& module, size_t index) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(module.Proc(index)));
}

using LoadGifFromMemFn = HANDLE(WINAPI*)(const void*, DWORD, BOOL);
using LoadGifFileFn = HANDLE(WINAPI*)(const char*);
using GetImageSizeFn = DWORD(WINAPI*)(HANDLE, DWORD*, DWORD*, DWORD*);
using GetNextImageFn = BOOL(WINAPI*)(HANDLE, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*,
                                     DWORD*);
using CloseGifHandleFn = void(WINAPI*)(HANDLE);
using LoadFromMemFn = BOOL(WINAPI*)(const void*, DWORD, HBITMAP*, HBITMAP*, DWORD*, DWORD*);
using WriteDibToJpegFn = BOOL(WINAPI*)(HGLOBAL, const char*, int);

}  // namespace

HANDLE CodecLoadGifFromMem(const void* data, DWORD size, BOOL flag) {
  if (!GifModule().Ensure()) return nullptr;
  return Get<LoadGifFromMemFn>(GifModule(), kLoadGifFromMem)(data, size, flag);
}

HANDLE CodecLoadGifFile(const char* path) {
  if (!GifModule().Ensure()) return nullptr;
  return Get<LoadGifFileFn>(GifModule(), kLoadGifFile)(path);
}

DWORD CodecGetImageSize(HANDLE gif, DWORD* width, DWORD* height, DWORD* frames) {
  if (!GifModule().Ensure()) return 0;
  return Get<GetImageSizeFn>(GifModule(), kGetImageSize)(gif, width, height, frames);
}

BOOL CodecGetNextImage(HANDLE gif, DWORD* out) {
  if (!GifModule().Ensure()) return FALSE;
  return Get<GetNextImageFn>(GifModule(), kGetNextImage)(gif, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5],
                                                         &out[6], &out[7], &out[8], &out[9]);
}

void CodecCloseGifHandle(HANDLE gif) {
  if (GifModule().Ensure()) Get<CloseGifHandleFn>(GifModule(), kCloseGifHandle)(gif);
}

BOOL CodecLoadJpgFromMem(const void* data, DWORD size, HBITMAP* bitmap, HBITMAP* second, DWORD* word1, DWORD* word2) {
  if (!JpgModule().Ensure()) return FALSE;
  return Get<LoadFromMemFn>(JpgModule(), kLoadJpgFromMem)(data, size, bitmap, second, word1, word2);
}

BOOL CodecLoadPngFromMem(const void* data, DWORD size, HBITMAP* bitmap, HBITMAP* second, DWORD* word1, DWORD* word2) {
  if (!PngModule().Ensure()) return FALSE;
  return Get<LoadFromMemFn>(PngModule(), kLoadPNGFromMem)(data, size, bitmap, second, word1, word2);
}

BOOL CodecWriteDibToJpeg(HGLOBAL dib, const char* path, int quality) {
  if (!JpgModule().Ensure()) return FALSE;
  return Get<WriteDibToJpegFn>(JpgModule(), kWriteDibToJpeg)(dib, path, quality);
}
