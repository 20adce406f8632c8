// RC6-32/20 against the test vectors published with the cipher (128-, 192- and 256-bit keys).
#include "rc6.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

struct Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};

const Vector kVectors[] = {
    {"00000000000000000000000000000000", "00000000000000000000000000000000", "8fc3a53656b1f778c129df4e9848a41e"},
    {"0123456789abcdef0112233445566778", "02132435465768798a9bacbdcedfe0f1", "524e192f4715c6231f51f6367ea43f18"},
    {"000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
     "6cd61bcb190b30384e8a3f168690ae82"},
    {"0123456789abcdef0112233445566778899aabbccddeeff0", "02132435465768798a9bacbdcedfe0f1",
     "688329d019e505041e52e92af95291d4"},
    {"0000000000000000000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
     "8f5fbd0510d15fa893fa3fda6e857ec2"},
    {"0123456789abcdef0112233445566778899aabbccddeeff01032547698badcfe", "02132435465768798a9bacbdcedfe0f1",
     "c8241816f0d7e48920ad16a1674e5d48"},
};

TEST(Rc6, PublishedVectorsEncryptAndDecrypt) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.key);
    const std::vector<uint8_t> key = Hex(v.key), plain = Hex(v.plain), cipher = Hex(v.cipher);
    Rc6 rc6;
    ASSERT_TRUE(rc6.SetKey(key.data(), key.size()));
    std::vector<uint8_t> block = plain;
    rc6.EncryptBlock(block.data());
    EXPECT_EQ(block, cipher);
    rc6.DecryptBlock(block.data());
    EXPECT_EQ(block, plain);
  }
}

TEST(Rc6, KeysOfOtherLengthsRoundTripAndDiffer) {
  // The skin key text takes 4 to 32 bytes in steps of four: 64-bit keys included.
  const uint8_t key[] = "MORVEKATMORVEKAT";
  const uint8_t plain[16] = {'[', 'C', 'o', 'l', 'o', 'r', 's', ']', '\r', '\n', 'T', 'e', 'x', 't', '=', '1'};
  uint8_t first[16], second[16];
  Rc6 eight, sixteen;
  ASSERT_TRUE(eight.SetKey(key, 8));
  ASSERT_TRUE(sixteen.SetKey(key, 16));
  std::copy(plain, plain + 16, first);
  std::copy(plain, plain + 16, second);
  eight.EncryptBlock(first);
  sixteen.EncryptBlock(second);
  EXPECT_NE(std::vector<uint8_t>(first, first + 16), std::vector<uint8_t>(second, second + 16));
  eight.DecryptBlock(first);
  EXPECT_EQ(std::vector<uint8_t>(first, first + 16), std::vector<uint8_t>(plain, plain + 16));
  EXPECT_FALSE(eight.SetKey(key, 256));
}

}  // namespace
