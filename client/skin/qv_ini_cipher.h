// The enciphered form of a skin file: the marker, then the text enciphered with RC6 in
// ECB mode on 16-byte blocks, the last part shorter than a block XORed with 0xC6.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "rc6.h"

// Bytes 01 BE 02 ED at the start of an enciphered file.
const uint32_t kQVIniMarker = 0xED02BE01u;
const size_t kQVIniMarkerBytes = 4;
// Key text used when the caller gives none.
extern const char kQVIniDefaultKey[];

// A key text of 4 to 32 characters; only whole groups of four characters take part.
// False (cipher untouched) for a null or out-of-range key text.
bool QVIniKeyFromText(const char* keyText, Rc6* cipher);

bool QVIniHasMarker(const uint8_t* data, size_t size);

// In place, without the marker: whole blocks through RC6, the tail through 0xC6.
void QVIniEncipher(const Rc6& cipher, uint8_t* data, size_t size);
void QVIniDecipher(const Rc6& cipher, uint8_t* data, size_t size);

// The whole enciphered form of `text`: marker followed by the enciphered bytes.
std::string QVIniEncipherText(const Rc6& cipher, const std::string& text);
