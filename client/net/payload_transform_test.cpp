#include "payload_transform.h"

#include <gtest/gtest.h>

#include "msg_header.h"

namespace {

TransformSpec Spec(TransformKind kind, uint8_t shift, uint32_t mul, uint32_t inc) {
  TransformSpec s;
  s.kind = kind;
  s.shift = shift;
  s.multiplier = mul;
  s.increment = inc;
  return s;
}

TEST(PayloadTransform, AnyChunkingGivesTheSameBytes) {
  const std::string plain = "The quick brown fox jumps over the lazy dog, twice and more: 0123456789";
  for (auto kind : {TransformKind::kXor, TransformKind::kAdd, TransformKind::kSubtract}) {
    const TransformSpec s = Spec(kind, 8, 1103515245u, 12345u);
    std::string whole = plain;
    uint32_t key = 0xDEADBEEF;
    s.Apply(reinterpret_cast<uint8_t*>(&whole[0]), whole.size(), &key);
    EXPECT_NE(plain, whole);
    for (size_t chunk = 1; chunk < 9; ++chunk) {
      std::string pieces = plain;
      uint32_t k = 0xDEADBEEF;
      for (size_t i = 0; i < pieces.size(); i += chunk)
        s.Apply(reinterpret_cast<uint8_t*>(&pieces[i]), std::min(chunk, pieces.size() - i), &k);
      EXPECT_EQ(whole, pieces) << "chunk " << chunk;
      EXPECT_EQ(key, k);
    }
  }
}

TEST(PayloadTransform, AddAndSubtractUndoEachOtherXorUndoesItself) {
  const std::string plain(300, '\x5A');
  struct Case { TransformKind there, back; } cases[] = {{TransformKind::kAdd, TransformKind::kSubtract},
                                                       {TransformKind::kSubtract, TransformKind::kAdd},
                                                       {TransformKind::kXor, TransformKind::kXor}};
  for (const Case& c : cases) {
    std::string s = plain;
    uint32_t k1 = 42, k2 = 42;
    Spec(c.there, 24, 69069u, 1u).Apply(reinterpret_cast<uint8_t*>(&s[0]), s.size(), &k1);
    Spec(c.back, 24, 69069u, 1u).Apply(reinterpret_cast<uint8_t*>(&s[0]), s.size(), &k2);
    EXPECT_EQ(plain, s);
  }
}

// Known bytes worked out by hand from the README's definition: key 0x01020304, xor with byte 0,
// multiplier 1, increment 0x01010101 -> key bytes 04, 05, 06.
TEST(PayloadTransform, MatchesTheWrittenDefinition) {
  uint8_t p[3] = {0, 0, 0x10};
  uint32_t key = 0x01020304;
  Spec(TransformKind::kXor, 0, 1, 0x01010101).Apply(p, 3, &key);
  EXPECT_EQ(0x04, p[0]);
  EXPECT_EQ(0x05, p[1]);
  EXPECT_EQ(0x16, p[2]);
  EXPECT_EQ(0x04050607u, key);
}

TEST(PayloadTransforms, InstallRefusesMalformedBodiesAndKeepsTheOldState) {
  const TransformSpec good = Spec(TransformKind::kAdd, 0, 5, 7);
  std::string body = BuildTransformBody(1, 2, good, good);
  auto with = [&](size_t at, uint8_t v) {
    std::string b = body;
    b[at] = static_cast<char>(v);
    return b;
  };
  struct Case { const char* what; std::string body; } cases[] = {
      {"short", body.substr(0, 15)},
      {"sizes beyond the body", with(8, 13)},
      {"trailing byte", body + "x"},
      {"unknown kind", with(16, 9)},
      {"odd shift", with(17, 4)},
      {"shift past the word", with(28 + 1, 32)},
      {"reserved byte", with(18, 1)},
      {"even multiplier", with(20, 4)},
      {"empty blob", [&] { std::string b = body.substr(0, 16) + body.substr(28); b[8] = 0; return b; }()},
  };
  for (const Case& c : cases) {
    PayloadTransforms t;
    std::string why;
    EXPECT_FALSE(t.Install(reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size(), &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_FALSE(t.sendActive() || t.receiveActive()) << c.what;
  }
  PayloadTransforms t;
  std::string why;
  EXPECT_TRUE(t.Install(reinterpret_cast<const uint8_t*>(body.data()), body.size(), &why)) << why;
  EXPECT_TRUE(t.sendActive() && t.receiveActive());
}

}  // namespace
