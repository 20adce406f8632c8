// "codecvt.dll": code-page conversion of zero-terminated texts for the client,
// with the platform's conversion behind it.
#include <windows.h>

#include <cstring>
#include <vector>

extern "C" {

// Converts src (code page srcCp) to dstCp into dst, which holds strlen(src) + 1 bytes:
// the callers' contract. A character with no equivalent becomes the replacement's
// two bytes (low byte first); output that would not fit is cut, never overrun.
// Returns the number of bytes written without the terminator.
__declspec(dllexport) int TranStrCodePage(const char* src, char* dst, unsigned srcCp, unsigned short dstCp,
                                          unsigned short replacement) {
  if (!src || !dst) return 0;
  const int srcLen = static_cast<int>(std::strlen(src));
  const int capacity = srcLen + 1;
  int wideLen = MultiByteToWideChar(srcCp, 0, src, srcLen, nullptr, 0);
  std::vector<wchar_t> wide(wideLen > 0 ? wideLen : 1);
  if (wideLen > 0) MultiByteToWideChar(srcCp, 0, src, srcLen, wide.data(), wideLen);
  int out = 0;
  for (int i = 0; i < wideLen; ++i) {
    char bytes[8];
    BOOL usedDefault = FALSE;
    const bool utf = dstCp == CP_UTF8 || dstCp == CP_UTF7;
    int n = WideCharToMultiByte(dstCp, utf ? 0 : WC_NO_BEST_FIT_CHARS, &wide[i], 1, bytes, sizeof bytes, nullptr,
                                utf ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault) {
      bytes[0] = static_cast<char>(replacement & 0xFF);
      bytes[1] = static_cast<char>(replacement >> 8);
      n = 2;
    }
    if (out + n > capacity - 1) break;
    std::memcpy(dst + out, bytes, n);
    out += n;
  }
  dst[out] = '\0';
  return out;
}

// The module's other two conversions: present because the client counts the module as
// loaded only when all three names are exported; they convert the same way.
__declspec(dllexport) int TranCodePage(const char* src, char* dst, unsigned srcCp, unsigned short dstCp) {
  return TranStrCodePage(src, dst, srcCp, dstCp, 0x5F5F);
}

__declspec(dllexport) int TranDatCodePage(const char* src, char* dst, unsigned srcCp, unsigned short dstCp) {
  return TranStrCodePage(src, dst, srcCp, dstCp, 0x5F5F);
}

}  // extern "C"
