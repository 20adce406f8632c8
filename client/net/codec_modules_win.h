// The image codec modules "QVGIFTGA.dll", "QVJPG.dll" and "QVPNG.dll": loaded by name on
// first need, present only with every required export, and tried once per run.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <vector>

class CCodecModule {
 public:
  struct Export {
    const char* name;
    bool required;
  };
  CCodecModule(const char* fileName, const Export* exports, size_t count);
  ~CCodecModule();
  CCodecModule(const CCodecModule&) = delete;
  CCodecModule& operator=(const CCodecModule&) = delete;

  // Loads on first call; after a failure never tries again. Safe from several threads.
  bool Ensure();
  // The export at `index` of the table (null when it was optional and absent).
  FARPROC Proc(size_t index) const { return procs_[index]; }
  const char* FileName() const { return fileName_; }

 private:
  CRITICAL_SECTION* Lock();

  const char* fileName_;
  const Export* exports_;
  size_t count_;
  std::vector<FARPROC> procs_;
  std::atomic<HMODULE> module_{nullptr};
  std::atomic<bool> failed_{false};
  std::atomic<CRITICAL_SECTION*> lock_{nullptr};
};

// Export tables, in the order they are looked up.
enum GifExport {
  kGetNextRawFrameData, kGetGlobalColorIndexData, kGetGlobalColorIndexTotal, kGetNextImage, kGetImageSize,
  kCloseGifHandle, kLoadGifFromMem, kLoadGifFile, kReset, kCreateCurrentBmp, kLoadTGAFile, kLoadTgaFromMem,
  kCreateBitmapFromTGA, kCloseTGAHandle, kGetTgaWidth, kGetTgaHeight, kGetTgaPalNum, kGetTgaPixelDepth,
  kGetTgaGetImageData, kGetTgaGetImagePalData, kGetTgaGetImageAlphaData, kGifExportCount
};
enum JpgExport {
  kLoadJpgFileImageData, kLoadJpgImageDataFromMem, kLoadJpgFile, kLoadJpgFromMem, kWriteBitmapToJpeg,
  kWriteDibToJpeg, kWriteDibToJpegMEM, kGetPointerFromHandleLock, kUnLockDataHandle, kFreeDataHandle, kJpgExportCount
};
enum PngExport { kLoadPNGFile, kLoadPNGFromMem, kWriteBmpToPNGMem, kWriteBmpToPNGFile, kWriteImageDataToPNGMem, kPngExportCount };

extern const CCodecModule::Export kGifModuleExports[kGifExportCount];
extern const CCodecModule::Export kJpgModuleExports[kJpgExportCount];
extern const CCodecModule::Export kPngModuleExports[kPngExportCount];

// The process-wide modules.
CCodecModule& GifModule();
CCodecModule& JpgModule();
CCodecModule& PngModule();

// Wrappers over the process-wide modules; each fails (0 / FALSE) when its module is not there.
HANDLE CodecLoadGifFromMem(const void* data, DWORD size, BOOL flag);
HANDLE CodecLoadGifFile(const char* path);
DWORD CodecGetImageSize(HANDLE gif, DWORD* width, DWORD* height, DWORD* frames);
BOOL CodecGetNextImage(HANDLE gif, DWORD* out /* ten words */);
void CodecCloseGifHandle(HANDLE gif);
BOOL CodecLoadJpgFromMem(const void* data, DWORD size, HBITMAP* bitmap, HBITMAP* second, DWORD* word1, DWORD* word2);
BOOL CodecLoadPngFromMem(const void* data, DWORD size, HBITMAP* bitmap, HBITMAP* second, DWORD* word1, DWORD* word2);
// Writes a packed DIB (global memory) as a JPEG file; FALSE when the module is missing or
// the file could not be written.
BOOL CodecWriteDibToJpeg(HGLOBAL dib, const char* path, int quality);
