// The owner-drawn control skin file: read through CQVIniFile, answering the loaders, and the
// resource module it names.
#pragma once

#include <string>

#include "od_skin_loaders.h"
#include "qv_ini_file.h"

namespace od {

constexpr char kDefaultResourceFile[] = "ODCtrlRes.dll";

// A name without a backslash lies in the folder of the skin file; any other is kept as it is.
std::string ResolveResourceFile(const std::string& configPath, const std::string& name);

class SkinConfig : public SkinSource {
 public:
  // Forgets what was loaded, then loads `path` (plain: the plain form is asked for, else the
  // enciphered one; the default key either way). False when it cannot be loaded.
  bool Load(const std::string& path, bool plain);
  // The same from bytes in memory (nothing is rewritten from them).
  bool LoadMemory(const void* data, size_t size, bool plain);
  void Clear();  // may rewrite the file in the asked-for form
  bool Loaded() { return ini_.IsLoaded(); }
  std::string LastError() { return ini_.LastError(); }

  std::string Read(const char* section, const char* key) override;
  // "ResFile" of section "Resource" (default "ODCtrlRes.dll"), resolved.
  std::string ResourceFile();

 private:
  CQVIniFile ini_;
  std::string path_;
};

}  // namespace od
