// How the codec modules are found: this program lives in a folder of its own, so each
// case decides which module files are beside it. Cases use their own loader objects
// (fresh state) except the first, which checks the process-wide ones.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "codec_modules_win.h"
#include "image_loader_win.h"
#include "log_file.h"

CLogFile g_logFile("codec_loading_win_test.log");

namespace {

std::string Beside(const char* file) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  return dir.substr(0, dir.find_last_of('\\') + 1) + file;
}

// Puts a module file beside this program for the length of a case.
class ModuleFile {
 public:
  ModuleFile(const std::string& from, const char* as) : path_(Beside(as)) {
    EXPECT_TRUE(CopyFileA(from.c_str(), path_.c_str(), FALSE)) << from;
  }
  ~ModuleFile() { DeleteFileA(path_.c_str()); }

 private:
  std::string path_;
};

const std::string kBin = TESS_BIN_DIR_W;
const std::string kGifOnly = GIFONLY_DIR_W;

TEST(CodecLoading, FiveBytesAreRefusedBeforeAnyModuleLoads) {
  ModuleFile gif(kBin + "/QVGIFTGA.dll", "QVGIFTGA.dll"), jpg(kBin + "/QVJPG.dll", "QVJPG.dll"),
      png(kBin + "/QVPNG.dll", "QVPNG.dll");
  for (const char* data : {"GIF89", "\x89PNG\r", "\xFF\xD8\xFF\xE0\0"}) {
    EXPECT_EQ(LoadImageFromMemory(data, 5), nullptr);
  }
  EXPECT_EQ(GetModuleHandleA("QVGIFTGA.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("QVJPG.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("QVPNG.dll"), nullptr);
}

TEST(CodecLoading, GifModuleWithoutTgaExportsLoads) {
  ModuleFile gif(kGifOnly + "/QVGIFTGA.dll", "QVGIFTGA.dll");
  CCodecModule module("QVGIFTGA.dll", kGifModuleExports, kGifExportCount);
  ASSERT_TRUE(module.Ensure());
  EXPECT_NE(module.Proc(kGetNextImage), nullptr);
  EXPECT_NE(module.Proc(kLoadGifFromMem), nullptr);
  EXPECT_EQ(module.Proc(kLoadTgaFromMem), nullptr);
  EXPECT_EQ(module.Proc(kGetTgaGetImageAlphaData), nullptr);
}

TEST(CodecLoading, AFailedModuleIsNeverLookedForAgain) {
  DeleteFileA(Beside("QVJPG.dll").c_str());
  CCodecModule module("QVJPG.dll", kJpgModuleExports, kJpgExportCount);
  EXPECT_FALSE(module.Ensure());
  // The file appears afterwards: a loader that looked again would now succeed.
  ModuleFile jpg(kBin + "/QVJPG.dll", "QVJPG.dll");
  EXPECT_FALSE(module.Ensure());
  EXPECT_EQ(GetModuleHandleA("QVJPG.dll"), nullptr);
  CCodecModule fresh("QVJPG.dll", kJpgModuleExports, kJpgExportCount);
  EXPECT_TRUE(fresh.Ensure());  // the file itself was fine
}

TEST(CodecLoading, AModuleLackingARequiredExportIsUnloadedAndFails) {
  // The GIF module under the PNG module's name has none of the PNG exports.
  ModuleFile png(kGifOnly + "/QVGIFTGA.dll", "QVPNG.dll");
  CCodecModule module("QVPNG.dll", kPngModuleExports, kPngExportCount);
  EXPECT_FALSE(module.Ensure());
  EXPECT_EQ(GetModuleHandleA("QVPNG.dll"), nullptr);
  EXPECT_EQ(module.Proc(kLoadPNGFromMem), nullptr);
}

TEST(CodecLoading, ThreadsAskingAtOnceShareOneLoad) {
  ModuleFile png(kBin + "/QVPNG.dll", "QVPNG.dll");
  CCodecModule module("QVPNG.dll", kPngModuleExports, kPngExportCount);
  std::atomic<int> ok(0);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { ok += module.Ensure() ? 1 : 0; });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(ok.load(), 8);
  EXPECT_NE(module.Proc(kWriteImageDataToPNGMem), nullptr);
}

}  // namespace
