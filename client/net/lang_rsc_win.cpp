#include "lang_rsc_win.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "app_win.h"
#include "folders_win.h"
#include "lang_rsc.h"

namespace {

using TranStrFn = int (*)(const char*, char*, unsigned, unsigned short, unsigned short);

struct CodePageModule {
  unsigned clientCodePage = 936;
  TranStrFn tranStr = nullptr;
};
CodePageModule g_codePage;

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string LangText(int number) {
  char name[16], text[1024] = "";
  std::snprintf(name, sizeof name, "%d", number);
  GetPrivateProfileStringA("String", name, "", text, sizeof text, SharedLangRscPath(winfx::SharedFolder()).c_str());
  return text;
}

int P80Port(int gamePort) {
  std::string file = P80LangRscCandidate(winfx::ProgramFolder());
  if (!FileExists(file)) {
    file = SharedLangRscPath(winfx::SharedFolder());
    if (!FileExists(file)) return 0;
  }
  char name[16], value[64] = "";
  std::snprintf(name, sizeof name, "%d", gamePort);
  GetPrivateProfileStringA("P80Port", name, "", value, sizeof value, file.c_str());
  return ParseP80Port(value);
}

int LoadCodePageModule() {
  std::string page = winfx::App::Get() ? winfx::App::Get()->LoadText(29936) : std::string();
  if (page.empty()) return 0;
  g_codePage.clientCodePage = static_cast<unsigned>(std::atoi(page.c_str()));
  HMODULE module = LoadLibraryA("codecvt.dll");  // stays loaded for the process
  if (!module) return 0;
  auto tranStr = reinterpret_cast<TranStrFn>(reinterpret_cast<void*>(GetProcAddress(module, "TranStrCodePage")));
  if (!tranStr || !GetProcAddress(module, "TranCodePage") || !GetProcAddress(module, "TranDatCodePage")) return 0;
  g_codePage.tranStr = tranStr;
  return 1;
}

unsigned ClientCodePage() { return g_codePage.clientCodePage; }

void ConvertReceivedText(char* text, size_t size, unsigned textCp) {
  if (!g_codePage.tranStr || textCp == g_codePage.clientCodePage || size == 0) return;
  text[size - 1] = '\0';  // a fixed wire field may arrive without its terminator
  std::vector<char> converted(std::strlen(text) + 1, '\0');
  g_codePage.tranStr(text, converted.data(), textCp, static_cast<unsigned short>(g_codePage.clientCodePage), 0x5F5F);
  std::memcpy(text, converted.data(), converted.size());
}
