#include "qv_ini_file.h"

#include <cstring>

#include "qv_ini_cipher.h"

CQVIniFile::~CQVIniFile() { Clear(); }

bool CQVIniFile::LoadFile(const char* path, Form requested, const char* keyText, bool createIfMissing) {
  QVIniHold hold(lock_);
  ClearLocked();
  std::string bytes;
  if (!path || !QVIniReadFile(path, createIfMissing, &bytes)) {
    lastError_ = std::string("cannot read ") + (path ? path : "(no path)");
    return false;
  }
  if (!LoadBytes(std::move(bytes), requested, keyText)) return false;
  path_ = path;
  return true;
}

bool CQVIniFile::LoadMemory(const void* data, size_t length, Form requested, const char* keyText) {
  QVIniHold hold(lock_);
  ClearLocked();
  if (!data && length) {
    lastError_ = "no data";
    return false;
  }
  return LoadBytes(std::string(static_cast<const char*>(data), length), requested, keyText);
}

bool CQVIniFile::LoadBytes(std::string bytes, Form requested, const char* keyText) {
  const char* key = keyText ? keyText : kQVIniDefaultKey;
  Rc6 cipher;
  if (!QVIniKeyFromText(key, &cipher)) {
    lastError_ = "key text must have 4 to 32 characters";
    return false;
  }
  const bool enciphered = QVIniHasMarker(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (enciphered) {
    bytes.erase(0, kQVIniMarkerBytes);
    QVIniDecipher(cipher, reinterpret_cast<uint8_t*>(&bytes[0]), bytes.size());
  }
  switch (QVIniParse(bytes.data(), bytes.size(), &sections_)) {
    case QVIniParseResult::Ok:
      break;
    case QVIniParseResult::NulByte:
      lastError_ = enciphered ? "NUL byte in the deciphered text (wrong key?)" : "NUL byte in the text";
      return false;
    case QVIniParseResult::LineTooLong:
      lastError_ = "line of 8191 characters or more";
      return false;
  }
  keyText_ = key;
  requested_ = requested;
  rewrite_ = enciphered != (requested == kEnciphered);
  loaded_ = true;
  lastError_.clear();
  return true;
}

int CQVIniFile::GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          size_t size) {
  QVIniHold hold(lock_);
  const char* value = defaultValue;
  if (const QVIniSection* found = QVIniFindSection(sections_, section)) {
    if (const QVIniEntry* entry = QVIniFindEntry(*found, key)) value = entry->value.c_str();
  }
  if (!value || !buffer || size == 0) return 0;
  size_t n = std::strlen(value);
  if (n > size - 1) n = size - 1;
  std::memmove(buffer, value, n);  // a default may point into the caller's own buffer
  buffer[n] = '\0';
  return static_cast<int>(n);
}

void CQVIniFile::Clear() {
  QVIniHold hold(lock_);
  ClearLocked();
}

void CQVIniFile::ClearLocked() {
  if (loaded_ && rewrite_ && !path_.empty()) {
    std::string text = QVIniFormat(sections_);
    if (requested_ == kEnciphered) {
      Rc6 cipher;
      if (QVIniKeyFromText(keyText_.c_str(), &cipher)) text = QVIniEncipherText(cipher, text);
    }
    QVIniWriteFile(path_.c_str(), text);  // a rewrite that cannot be done is skipped
  }
  sections_.clear();
  keyText_.clear();
  path_.clear();
  requested_ = kPlain;
  loaded_ = false;
  rewrite_ = false;
}

bool CQVIniFile::IsLoaded() {
  QVIniHold hold(lock_);
  return loaded_;
}

std::string CQVIniFile::LastError() {
  QVIniHold hold(lock_);
  return lastError_;
}
