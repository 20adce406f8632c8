#include "payload_transform.h"

#include "msg_header.h"

void TransformSpec::Apply(uint8_t* p, size_t n, uint32_t* key) const {
  if (kind == TransformKind::kIdentity) return;
  uint32_t k = *key;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = static_cast<uint8_t>(k >> shift);
    switch (kind) {
      case TransformKind::kXor: p[i] ^= b; break;
      case TransformKind::kAdd: p[i] = static_cast<uint8_t>(p[i] + b); break;
      case TransformKind::kSubtract: p[i] = static_cast<uint8_t>(p[i] - b); break;
      case TransformKind::kIdentity: break;
    }
    k = k * multiplier + increment;
  }
  *key = k;
}

bool TransformSpec::Parse(const uint8_t* blob, size_t n, TransformSpec* out, std::string* why) {
  if (n != kBlobSize) {
    *why = "transform blob of " + std::to_string(n) + " bytes, 12 expected";
    return false;
  }
  TransformSpec s;
  if (blob[0] > static_cast<uint8_t>(TransformKind::kSubtract)) {
    *why = "unknown transform kind " + std::to_string(blob[0]);
    return false;
  }
  s.kind = static_cast<TransformKind>(blob[0]);
  s.shift = blob[1];
  if (s.shift % 8 != 0 || s.shift > 24) {
    *why = "transform shift " + std::to_string(s.shift) + " is not 0, 8, 16 or 24";
    return false;
  }
  if (blob[2] || blob[3]) {
    *why = "transform reserved bytes not zero";
    return false;
  }
  s.multiplier = ReadLe32(blob + 4);
  s.increment = ReadLe32(blob + 8);
  if ((s.multiplier & 1) == 0) {
    *why = "transform multiplier is even";
    return false;
  }
  *out = s;
  return true;
}

void TransformSpec::Serialize(uint8_t out[kBlobSize]) const {
  out[0] = static_cast<uint8_t>(kind);
  out[1] = shift;
  out[2] = out[3] = 0;
  WriteLe32(out + 4, multiplier);
  WriteLe32(out + 8, increment);
}

bool PayloadTransforms::Install(const uint8_t* body, size_t n, std::string* why) {
  if (n < 16) {
    *why = "message 0x160 body of " + std::to_string(n) + " bytes, at least 16 expected";
    return false;
  }
  const uint32_t sendKey = ReadLe32(body), receiveKey = ReadLe32(body + 4);
  const uint64_t s = ReadLe32(body + 8), r = ReadLe32(body + 12);
  if (16 + s + r != n) {
    *why = "message 0x160 sizes " + std::to_string(s) + " + " + std::to_string(r) + " do not fill its " +
           std::to_string(n) + "-byte body";
    return false;
  }
  TransformSpec sendSpec, receiveSpec;
  if (!TransformSpec::Parse(body + 16, static_cast<size_t>(s), &sendSpec, why)) {
    *why = "send " + *why;
    return false;
  }
  if (!TransformSpec::Parse(body + 16 + s, static_cast<size_t>(r), &receiveSpec, why)) {
    *why = "receive " + *why;
    return false;
  }
  sendActive_ = receiveActive_ = true;
  sendKey_ = sendKey;
  receiveKey_ = receiveKey;
  send_ = sendSpec;
  receive_ = receiveSpec;
  return true;
}

void PayloadTransforms::ApplySend(uint8_t* p, size_t n) {
  if (sendActive_) send_.Apply(p, n, &sendKey_);
}

void PayloadTransforms::ApplyReceive(uint8_t* p, size_t n) {
  if (receiveActive_) receive_.Apply(p, n, &receiveKey_);
}

void PayloadTransforms::PeekReceive(uint8_t* p, size_t n) const {
  uint32_t key = receiveKey_;
  if (receiveActive_) receive_.Apply(p, n, &key);
}

std::string BuildTransformBody(uint32_t sendKey, uint32_t receiveKey, const TransformSpec& send,
                               const TransformSpec& receive) {
  uint8_t body[16 + 2 * TransformSpec::kBlobSize];
  WriteLe32(body, sendKey);
  WriteLe32(body + 4, receiveKey);
  WriteLe32(body + 8, TransformSpec::kBlobSize);
  WriteLe32(body + 12, TransformSpec::kBlobSize);
  send.Serialize(body + 16);
  receive.Serialize(body + 16 + TransformSpec::kBlobSize);
  return std::string(reinterpret_cast<char*>(body), sizeof body);
}
