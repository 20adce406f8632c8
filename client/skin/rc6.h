// RC6 with 32-bit words and 20 rounds (RC6-32/20/b): the block cipher of enciphered skin files.
#pragma once

#include <cstddef>
#include <cstdint>

class Rc6 {
 public:
  static const size_t kBlockBytes = 16;
  static const size_t kMaxKeyBytes = 255;

  // Runs the key schedule over `length` key bytes (0 to 255). False when too long.
  bool SetKey(const uint8_t* key, size_t length);

  // One 16-byte block in place, words taken little-endian.
  void EncryptBlock(uint8_t* block) const;
  void DecryptBlock(uint8_t* block) const;

 private:
  static const int kRounds = 20;
  uint32_t s_[2 * kRounds + 4] = {};
};
