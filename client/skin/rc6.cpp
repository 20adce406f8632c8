#include "rc6.h"

namespace {

const uint32_t kP32 = 0xB7E15163u;
const uint32_t kQ32 = 0x9E3779B9u;

uint32_t Rotl(uint32_t x, uint32_t n) {
  n &= 31;
  return n ? (x << n) | (x >> (32 - n)) : x;
}
uint32_t Rotr(uint32_t x, uint32_t n) {
  n &= 31;
  return n ? (x >> n) | (x << (32 - n)) : x;
}

uint32_t Load(const uint8_t* p) {
  return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void Store(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace

bool Rc6::SetKey(const uint8_t* key, size_t length) {
  if (length > kMaxKeyBytes) return false;
  const size_t c = length ? (length + 3) / 4 : 1;
  uint32_t l[64] = {};
  for (size_t i = 0; i < length; ++i) l[i / 4] |= uint32_t(key[i]) << (8 * (i % 4));

  const size_t t = 2 * kRounds + 4;
  s_[0] = kP32;
  for (size_t i = 1; i < t; ++i) s_[i] = s_[i - 1] + kQ32;

  uint32_t a = 0, b = 0;
  size_t i = 0, j = 0;
  const size_t steps = 3 * (t > c ? t : c);
  for (size_t k = 0; k < steps; ++k) {
    a = s_[i] = Rotl(s_[i] + a + b, 3);
    b = l[j] = Rotl(l[j] + a + b, a + b);
    i = (i + 1) % t;
    j = (j + 1) % c;
  }
  return true;
}

void Rc6::EncryptBlock(uint8_t* block) const {
  uint32_t a = Load(block), b = Load(block + 4), c = Load(block + 8), d = Load(block + 12);
  b += s_[0];
  d += s_[1];
  for (int i = 1; i <= kRounds; ++i) {
    const uint32_t t = Rotl(b * (2 * b + 1), 5);
    const uint32_t u = Rotl(d * (2 * d + 1), 5);
    a = Rotl(a ^ t, u) + s_[2 * i];
    c = Rotl(c ^ u, t) + s_[2 * i + 1];
    const uint32_t oldA = a;
    a = b;
    b = c;
    c = d;
    d = oldA;
  }
  a += s_[2 * kRounds + 2];
  c += s_[2 * kRounds + 3];
  Store(block, a);
  Store(block + 4, b);
  Store(block + 8, c);
  Store(block + 12, d);
}

void Rc6::DecryptBlock(uint8_t* block) const {
  uint32_t a = Load(block), b = Load(block + 4), c = Load(block + 8), d = Load(block + 12);
  c -= s_[2 * kRounds + 3];
  a -= s_[2 * kRounds + 2];
  for (int i = kRounds; i >= 1; --i) {
    const uint32_t oldD = d;
    d = c;
    c = b;
    b = a;
    a = oldD;
    const uint32_t u = Rotl(d * (2 * d + 1), 5);
    const uint32_t t = Rotl(b * (2 * b + 1), 5);
    c = Rotr(c - s_[2 * i + 1], t) ^ u;
    a = Rotr(a - s_[2 * i], u) ^ t;
  }
  d -= s_[1];
  b -= s_[0];
  Store(block, a);
  Store(block + 4, b);
  Store(block + 8, c);
  Store(block + 12, d);
}
