// Skin files as found on disk: plain text or the enciphered form, loaded as either form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "qv_ini_cipher.h"
#include "qv_ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the requested form and whether the input is enciphered first,
  // so the parser sees real text behind the cipher too, not only deciphered noise.
  const uint8_t mode = size ? data[0] : 0;
  const std::string text(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
  std::string bytes = text;
  if (mode & 2) {
    Rc6 cipher;
    QVIniKeyFromText(kQVIniDefaultKey, &cipher);
    bytes = QVIniEncipherText(cipher, text);
  }
  CQVIniFile ini;
  const CQVIniFile::Form form = (mode & 1) ? CQVIniFile::kEnciphered : CQVIniFile::kPlain;
  if (ini.LoadMemory(bytes.data(), bytes.size(), form)) {
    char buffer[16];
    ini.GetString(nullptr, "k", "d", buffer, sizeof buffer);
    ini.GetString("Colors", "Text", nullptr, buffer, sizeof buffer);
  }
  return 0;
}
