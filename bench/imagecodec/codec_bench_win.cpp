// codec_bench PICTURE.jpg PICTURE.png SKIN_PLAIN.ini SKIN_ENCIPHERED.ini [ROUNDS]
// Decode time of pictures through the codec modules (loaded by name, as the client does)
// and load time of a skin file in both forms. Prints thread CPU time per operation (the
// machine is shared, so CPU time says more than wall time) and wall time beside it.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "codec_modules_win.h"
#include "log_file.h"
#include "qv_ini_file.h"

CLogFile g_logFile("codec_bench.log");

namespace {

double ThreadCpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) * 1e-7; };
  return seconds(kernel) + seconds(user);
}

std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Measure(const char* what, int rounds, const std::function<bool()>& once) {
  if (!once()) {  // warm-up, and the check that it works at all
    std::printf("%-28s FAILED\n", what);
    return;
  }
  const double cpu0 = ThreadCpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) once();
  const double cpu = (ThreadCpuSeconds() - cpu0) / rounds * 1000;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count() / rounds * 1000;
  std::printf("%-28s cpu %8.2f ms   wall %8.2f ms   (%d rounds)\n", what, cpu, wall, rounds);
}

bool DecodeWith(BOOL (*load)(const void*, DWORD, HBITMAP*, HBITMAP*, DWORD*, DWORD*), const std::vector<uint8_t>& data) {
  HBITMAP bitmap = nullptr, second = nullptr;
  DWORD w = 0, h = 0;
  if (!load(data.data(), static_cast<DWORD>(data.size()), &bitmap, &second, &w, &h)) return false;
  DeleteObject(bitmap);
  if (second) DeleteObject(second);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: codec_bench PICTURE.jpg PICTURE.png SKIN_PLAIN.ini SKIN_ENCIPHERED.ini [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 20;
  const std::vector<uint8_t> jpeg = ReadAll(argv[1]), png = ReadAll(argv[2]);
  Measure("JPEG through QVJPG.dll", rounds, [&] { return DecodeWith(CodecLoadJpgFromMem, jpeg) != FALSE; });
  Measure("PNG through QVPNG.dll", rounds, [&] { return DecodeWith(CodecLoadPngFromMem, png) != FALSE; });
  CQVIniFile ini;
  Measure("skin file, plain", rounds * 5, [&] { return ini.LoadFile(argv[3], CQVIniFile::kPlain); });
  Measure("skin file, enciphered", rounds * 5, [&] { return ini.LoadFile(argv[4], CQVIniFile::kEnciphered); });
  return 0;
}
