// Payload transforms agreed with the server (message 0x160). Code received from the network is
// never run: each of the message's two blobs selects one transform of a small keyed byte-stream
// family and gives its constants. The key word advances once per byte, so any chunking of the
// stream gives the same bytes. Format: README.md of this folder, "Payload transforms".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t kMsgPayloadTransform = 0x160;

enum class TransformKind : uint8_t { kIdentity = 0, kXor = 1, kAdd = 2, kSubtract = 3 };

struct TransformSpec {
  static constexpr size_t kBlobSize = 12;
  TransformKind kind = TransformKind::kIdentity;
  uint8_t shift = 0;  // which byte of the key word is combined: 0, 8, 16 or 24
  uint32_t multiplier = 1;
  uint32_t increment = 0;

  // Transforms n bytes in place and advances *key once per byte.
  void Apply(uint8_t* p, size_t n, uint32_t* key) const;
  // Parses one blob; false (with the reason) when it is not exactly one valid transform.
  static bool Parse(const uint8_t* blob, size_t n, TransformSpec* out, std::string* why);
  void Serialize(uint8_t out[kBlobSize]) const;
};

// The transform state of one connection.
class PayloadTransforms {
 public:
  // Installs both transforms from the body of message 0x160; on failure nothing changes and
  // `why` says what was wrong.
  bool Install(const uint8_t* body, size_t n, std::string* why);
  void ApplySend(uint8_t* p, size_t n);
  void ApplyReceive(uint8_t* p, size_t n);
  // What ApplyReceive would make of the next n bytes, without advancing the key.
  void PeekReceive(uint8_t* p, size_t n) const;
  bool sendActive() const { return sendActive_; }
  bool receiveActive() const { return receiveActive_; }
  void Reset() { *this = PayloadTransforms(); }

 private:
  bool sendActive_ = false, receiveActive_ = false;
  uint32_t sendKey_ = 0, receiveKey_ = 0;
  TransformSpec send_, receive_;
};

// Builds the body of message 0x160 (used by tests and the server stand-in's C++ users).
std::string BuildTransformBody(uint32_t sendKey, uint32_t receiveKey, const TransformSpec& send,
                               const TransformSpec& receive);
