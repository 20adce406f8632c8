#include "qv_ini_cipher.h"

#include <cstring>

const char kQVIniDefaultKey[] = "MORVEKAT";

namespace {

const uint8_t kTailMask = 0xC6;

void XorTail(uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) data[i] ^= kTailMask;
}

}  // namespace

bool QVIniKeyFromText(const char* keyText, Rc6* cipher) {
  if (!keyText) return false;
  const size_t length = std::strlen(keyText);
  if (length < 4 || length > 32) return false;
  return cipher->SetKey(reinterpret_cast<const uint8_t*>(keyText), length / 4 * 4);
}

bool QVIniHasMarker(const uint8_t* data, size_t size) {
  return size >= kQVIniMarkerBytes && data[0] == 0x01 && data[1] == 0xBE && data[2] == 0x02 && data[3] == 0xED;
}

void QVIniEncipher(const Rc6& cipher, uint8_t* data, size_t size) {
  const size_t whole = size / Rc6::kBlockBytes * Rc6::kBlockBytes;
  for (size_t at = 0; at < whole; at += Rc6::kBlockBytes) cipher.EncryptBlock(data + at);
  XorTail(data + whole, size - whole);
}

void QVIniDecipher(const Rc6& cipher, uint8_t* data, size_t size) {
  const size_t whole = size / Rc6::kBlockBytes * Rc6::kBlockBytes;
  for (size_t at = 0; at < whole; at += Rc6::kBlockBytes) cipher.DecryptBlock(data + at);
  XorTail(data + whole, size - whole);
}

std::string QVIniEncipherText(const Rc6& cipher, const std::string& text) {
  std::string out(kQVIniMarkerBytes + text.size(), '\0');
  const uint8_t marker[kQVIniMarkerBytes] = {0x01, 0xBE, 0x02, 0xED};
  std::memcpy(&out[0], marker, sizeof marker);
  if (!text.empty()) std::memcpy(&out[kQVIniMarkerBytes], text.data(), text.size());
  QVIniEncipher(cipher, reinterpret_cast<uint8_t*>(&out[kQVIniMarkerBytes]), text.size());
  return out;
}
