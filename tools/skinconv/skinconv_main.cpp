// skinconv plain|enciphered INPUT OUTPUT [KEY]
// Converts a skin file between its plain and enciphered forms, text kept byte for byte
// (comments included). OUTPUT "-" writes to standard output, for inspecting a file.
// Refuses text the client would refuse (NUL byte, line of 8191 characters or more).
#include <cstdio>
#include <cstring>
#include <string>

#include "qv_ini_cipher.h"
#include "qv_ini_platform.h"
#include "qv_ini_text.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: skinconv plain|enciphered INPUT OUTPUT [KEY]   (KEY: 4-32 characters, default %s)\n",
               kQVIniDefaultKey);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) return Usage();
  const bool toEnciphered = std::strcmp(argv[1], "enciphered") == 0;
  if (!toEnciphered && std::strcmp(argv[1], "plain") != 0) return Usage();
  const char* key = argc == 5 ? argv[4] : kQVIniDefaultKey;
  Rc6 cipher;
  if (!QVIniKeyFromText(key, &cipher)) {
    std::fprintf(stderr, "skinconv: key text must have 4 to 32 characters\n");
    return 2;
  }
  std::string bytes;
  if (!QVIniReadFile(argv[2], false, &bytes)) {
    std::fprintf(stderr, "skinconv: %s: cannot read\n", argv[2]);
    return 1;
  }
  const bool wasEnciphered = QVIniHasMarker(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::string text = wasEnciphered ? bytes.substr(kQVIniMarkerBytes) : bytes;
  if (wasEnciphered) QVIniDecipher(cipher, reinterpret_cast<uint8_t*>(&text[0]), text.size());

  QVIniSections sections;
  switch (QVIniParse(text.data(), text.size(), &sections)) {
    case QVIniParseResult::Ok:
      break;
    case QVIniParseResult::NulByte:
      std::fprintf(stderr, "skinconv: %s: NUL byte in the %s text%s\n", argv[2], wasEnciphered ? "deciphered" : "plain",
                   wasEnciphered ? " (wrong key?)" : "");
      return 1;
    case QVIniParseResult::LineTooLong:
      std::fprintf(stderr, "skinconv: %s: a line of 8191 characters or more\n", argv[2]);
      return 1;
  }

  const std::string out = toEnciphered ? QVIniEncipherText(cipher, text) : text;
  if (std::strcmp(argv[3], "-") == 0) {
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return 1;
  } else if (!QVIniWriteFile(argv[3], out)) {
    std::fprintf(stderr, "skinconv: %s: cannot write\n", argv[3]);
    return 1;
  }
  std::fprintf(stderr, "skinconv: %s (%s, %zu sections) -> %s (%s)\n", argv[2], wasEnciphered ? "enciphered" : "plain",
               sections.size(), argv[3], toEnciphered ? "enciphered" : "plain");
  return 0;
}
