// Test helper: builds Layer III frames bit by bit (header, side information, main data),
// so that the tests can state exactly what a stream contains.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (bit_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bit_ % 8));
      ++bit_;
    }
  }
  int Bits() const { return bit_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int bit_ = 0;
};

struct TestGranule {
  int globalGain = 150;
  int bigValues = 0;
  int tableSelect[3] = {0, 0, 0};
  int region0 = 15;
  int region1 = 7;
  std::vector<int> pairs;  // big-values pairs, coded with table 1 (values 0 or +-1)
};

// One MPEG-1 (versionBits 3) or MPEG-2 (2) mono Layer III frame at bitrate index br and
// sample-rate index sr; every granule codes its pairs with Huffman table 1.
inline std::vector<uint8_t> MakeMonoFrame(int versionBits, int br, int sr, int mainDataBegin,
                                          const std::vector<TestGranule>& granules, bool padding = false) {
  const bool mpeg1 = versionBits == 3;
  BitWriter h;
  h.Put(0x7FF, 11);
  h.Put(versionBits, 2);
  h.Put(1, 2);  // Layer III
  h.Put(1, 1);  // no CRC
  h.Put(br, 4);
  h.Put(sr, 2);
  h.Put(padding ? 1 : 0, 1);
  h.Put(0, 1);
  h.Put(3, 2);  // single channel
  h.Put(0, 6);
  std::vector<uint8_t> frame = h.Bytes();

  // Main data first: part2_3_length of each granule is its Huffman bits.
  std::vector<BitWriter> mains(granules.size());
  for (size_t g = 0; g < granules.size(); ++g) {
    for (size_t i = 0; i + 1 < granules[g].pairs.size(); i += 2) {
      const int x = granules[g].pairs[i], y = granules[g].pairs[i + 1];
      const int ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
      // Table 1: (0,0) 1, (0,1) 001, (1,0) 01, (1,1) 000
      if (!ax && !ay) mains[g].Put(1, 1);
      else if (!ax && ay) mains[g].Put(1, 3);
      else if (ax && !ay) mains[g].Put(1, 2);
      else mains[g].Put(0, 3);
      if (ax) mains[g].Put(x < 0, 1);
      if (ay) mains[g].Put(y < 0, 1);
    }
  }
  BitWriter side;
  side.Put(mainDataBegin, mpeg1 ? 9 : 8);
  side.Put(0, mpeg1 ? 5 : 1);
  if (mpeg1) side.Put(0, 4);  // scfsi
  for (size_t g = 0; g < granules.size(); ++g) {
    const TestGranule& t = granules[g];
    side.Put(mains[g].Bits(), 12);
    side.Put(t.bigValues, 9);
    side.Put(t.globalGain, 8);
    side.Put(0, mpeg1 ? 4 : 9);  // scalefac_compress: no scale factor bits
    side.Put(0, 1);              // no window switching
    for (int i = 0; i < 3; ++i) side.Put(t.tableSelect[i], 5);
    side.Put(t.region0, 4);
    side.Put(t.region1, 3);
    if (mpeg1) side.Put(0, 1);
    side.Put(0, 1);
    side.Put(1, 1);  // count1 table B: no quadruple fits in a zero budget
  }
  frame.insert(frame.end(), side.Bytes().begin(), side.Bytes().end());
  BitWriter all;
  for (auto& m : mains) {
    const auto& b = m.Bytes();
    for (int i = 0; i < m.Bits(); ++i) all.Put((b[i / 8] >> (7 - i % 8)) & 1, 1);
  }
  frame.insert(frame.end(), all.Bytes().begin(), all.Bytes().end());
  const int rate = mpeg1 ? (sr == 0 ? 44100 : sr == 1 ? 48000 : 32000) : (sr == 0 ? 22050 : sr == 1 ? 24000 : 16000);
  static const int kKbps1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kKbps2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  const int size = (mpeg1 ? 144000 * kKbps1[br] / rate : 72000 * kKbps2[br] / rate) + (padding ? 1 : 0);
  frame.resize(size, 0);
  return frame;
}

// A silent frame: side information all zero.
inline std::vector<uint8_t> SilentFrame(int versionBits = 3, int br = 9, int sr = 0) {
  return MakeMonoFrame(versionBits, br, sr, 0,
                       std::vector<TestGranule>(versionBits == 3 ? 2 : 1, TestGranule{}));
}

// The file's name carries the running test's: ctest runs test cases as parallel processes
// in one folder, and a shared name would let one case read another's bytes.
inline std::string WriteTestFile(const std::string& base, const std::vector<uint8_t>& bytes) {
  std::string name = base;
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
    std::string tag = std::string(test->test_suite_name()) + "." + test->name();
    for (char& ch : tag)
      if (ch == '/') ch = '_';
    name = tag + "." + base;
  }
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return name;
}
