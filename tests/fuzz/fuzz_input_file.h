// For fuzz targets whose parser reads a file by name: the input bytes written to a file of this
// process (one per process: libFuzzer may run several at once), rewritten for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// The file's path, or "" when it could not be written.
inline std::string FuzzInputFile(const uint8_t* data, size_t size, const char* extension) {
  static const std::string path = "/tmp/tess_fuzz_" + std::to_string(getpid()) + extension;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  const bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return "";
  return path;
}
