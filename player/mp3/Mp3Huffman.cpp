// Huffman decoding of the big-values pairs and the count1 quadruples of one granule and channel.
#include <cstring>

#include "Mp3Decoder.h"
#include "Mp3HuffmanCodes.h"
#include "Mp3Stages.h"

namespace {

// Multi-level lookup tables. A level is a word whose low byte is the number n of bits it looks
// at, followed by 2^n entries: sign-bit count | x << 8 | y << 16 | bits to consume << 24. An
// entry that consumes 0 bits is the offset, in words from the level's start, of the next level
// (its n bits are consumed before moving there).
uint32_t g_lookup[4800];  // 4660 words are used
int g_lookupUsed = 0;
const uint32_t* g_tableRoot[32];  // by table_select; null for the all-zero tables 0, 4, 14
int g_linbits[32];

// Count1 table A: 6 bits looked at; entry = bits to consume << 4 | v w x y flags.
uint8_t g_count1A[64];
// The four values of a quadruple by its v w x y flags and its sign bits (one per set flag, the
// first in the highest place), so that a quadruple is stored without a branch per value.
int32_t g_count1Values[16][16][4];
uint8_t g_count1Signs[16];  // sign bits a quadruple carries: the number of its set flags

struct CodeWord {
  uint32_t code;
  int length;
  int x;
  int y;
};

constexpr int kRootBits = 8;
constexpr int kLevelBits = 5;

// Builds the level for the codes that share the already consumed `used` leading bits.
int BuildLevel(const CodeWord* words, int count, int used, int cap) {
  int maxLen = 0;
  for (int i = 0; i < count; ++i) maxLen = words[i].length - used > maxLen ? words[i].length - used : maxLen;
  const int n = maxLen < cap ? maxLen : cap;
  const int start = g_lookupUsed;
  g_lookupUsed += 1 + (1 << n);
  if (g_lookupUsed > static_cast<int>(sizeof(g_lookup) / sizeof(g_lookup[0]))) __builtin_trap();
  g_lookup[start] = static_cast<uint32_t>(n);
  for (int v = 0; v < (1 << n); ++v) g_lookup[start + 1 + v] = 0;
  // Leaves: codes that end within this level.
  for (int i = 0; i < count; ++i) {
    const int rest = words[i].length - used;
    if (rest > n) continue;
    const uint32_t bits = words[i].code & ((1u << rest) - 1);
    const int signs = (words[i].x != 0) + (words[i].y != 0);
    for (int v = 0; v < (1 << (n - rest)); ++v) {
      const uint32_t entry = static_cast<uint32_t>(signs) | static_cast<uint32_t>(words[i].x) << 8 |
                             static_cast<uint32_t>(words[i].y) << 16 | static_cast<uint32_t>(rest) << 24;
      g_lookup[start + 1 + ((bits << (n - rest)) | v)] = entry;
    }
  }
  // Longer codes: one sub-level per n-bit prefix.
  CodeWord group[256];
  for (int prefix = 0; prefix < (1 << n); ++prefix) {
    int m = 0;
    for (int i = 0; i < count; ++i) {
      const int rest = words[i].length - used;
      if (rest > n && ((words[i].code >> (rest - n)) & ((1u << n) - 1)) == static_cast<uint32_t>(prefix)) {
        group[m++] = words[i];
      }
    }
    if (m == 0) continue;
    const int sub = BuildLevel(group, m, used + n, kLevelBits);
    g_lookup[start + 1 + prefix] = static_cast<uint32_t>(sub - start);
  }
  return start;
}

}  // namespace

void Mp3InitHuffmanTables() {
  static const int kLinbits[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
  g_lookupUsed = 0;
  const uint32_t* roots[32] = {};
  for (const Mp3HuffmanCode& t : kMp3HuffmanCodes) {
    CodeWord words[256];
    const int count = t.size * t.size;
    for (int i = 0; i < count; ++i) words[i] = {t.codes[i], t.lengths[i], i / t.size, i % t.size};
    roots[t.table] = g_lookup + BuildLevel(words, count, 0, kRootBits);
  }
  for (int i = 0; i < 32; ++i) {
    g_linbits[i] = kLinbits[i];
    g_tableRoot[i] = i >= 24 ? roots[24] : i >= 16 ? roots[16] : roots[i];
  }
  // Count1 table A of the standard: code, length for v w x y = 0 ... 15.
  static const uint8_t kCodeA[16] = {1, 5, 4, 5, 6, 5, 4, 4, 7, 3, 6, 0, 7, 2, 3, 1};
  static const uint8_t kLenA[16] = {1, 4, 4, 5, 4, 6, 5, 6, 4, 5, 5, 6, 5, 6, 6, 6};
  for (int vwxy = 0; vwxy < 16; ++vwxy) {
    const int len = kLenA[vwxy];
    for (int v = 0; v < (1 << (6 - len)); ++v) {
      g_count1A[(kCodeA[vwxy] << (6 - len)) | v] = static_cast<uint8_t>(len << 4 | vwxy);
    }
  }
  for (int flags = 0; flags < 16; ++flags) {
    const int n = __builtin_popcount(static_cast<unsigned>(flags));
    g_count1Signs[flags] = static_cast<uint8_t>(n);
    for (int signs = 0; signs < 16; ++signs) {
      int next = n - 1;  // sign bit of the next set flag
      for (int k = 0; k < 4; ++k) {
        int v = (flags >> (3 - k)) & 1;
        if (v) v = (next >= 0 && ((signs >> next--) & 1)) ? -1 : 1;
        g_count1Values[flags][signs][k] = v;
      }
    }
  }
}

int Mp3Decoder::DecodeHuffman(int gr, int ch, int startBit) {
  const Mp3GranuleInfo& g = gi_[gr][ch];
  int32_t* ix = ix_[ch];

  int areaEnd = 2 * g.bigValues;
  if (areaEnd > bandLimit_) areaEnd = bandLimit_;
  const int i1 = g.region0Count + 1 < 22 ? g.region0Count + 1 : 22;
  const int i2 = g.region0Count + g.region1Count + 2 < 22 ? g.region0Count + g.region1Count + 2 : 22;
  int regionEnd[3] = {longBounds_[i1], longBounds_[i2], areaEnd};
  if (regionEnd[0] > areaEnd) regionEnd[0] = areaEnd;
  if (regionEnd[1] > areaEnd) regionEnd[1] = areaEnd;

  int line = 0;
  for (int region = 0; region < 3; ++region) {
    const int table = g.tableSelect[region];
    const int end = regionEnd[region];
    const uint32_t* root = g_tableRoot[table];
    if (!root) {
      for (; line < end; ++line) ix[line] = 0;
      continue;
    }
    const int linbits = g_linbits[table];
    while (line < end) {
      // A granule that overruns its data is silenced whole, so the limit is checked every
      // eight pairs: the few pairs decoded past it are cleared with the rest.
      if ((line & 15) == 0 && Overrun()) break;
      Refill();  // enough for the longest code and both signs; linbits top up below
      const uint32_t* level = root;
      uint32_t e;
      for (;;) {
        const int n = static_cast<int>(level[0] & 0xFF);
        e = level[1 + PeekBits(n)];
        if ((e >> 24) == 0) {
          SkipBits(n);
          level += e;
          continue;
        }
        SkipBits(static_cast<int>(e >> 24));
        break;
      }
      int x = static_cast<int>((e >> 8) & 0xFF);
      int y = static_cast<int>((e >> 16) & 0xFF);
      if (linbits) {
        if (x == 15) x += static_cast<int>(GetBits(linbits));
        if (x && GetBits(1)) x = -x;
        if (y == 15) y += static_cast<int>(GetBits(linbits));
        if (y && GetBits(1)) y = -y;
      } else {
        if (x) {
          if (PeekBits(1)) x = -x;
          SkipBits(1);
        }
        if (y) {
          if (PeekBits(1)) y = -y;
          SkipBits(1);
        }
      }
      ix[line] = x;
      ix[line + 1] = y;
      line += 2;
    }
    if (line < end) {  // stopped early: the rest of the area stays empty
      for (; line < areaEnd; ++line) ix[line] = 0;
      line = areaEnd;
      break;
    }
  }

  // Count1 quadruples while the part2_3_length budget lasts.
  int pos = areaEnd;
  int covered = 0;
  const int endBit = startBit + g.part23Length;  // the budget left is endBit - BitPosition()
  const int limitBit = br_.limitBytes * 8;
  int budget;
  int lastStart = -1;
  for (;;) {
    const int at = BitPosition();
    budget = endBit - at;
    if (pos + 4 > 576 || pos >= bandLimit_ || at > limitBit || (g.count1Table ? budget < 4 : budget <= 0)) break;
    Refill();
    int flags;
    if (g.count1Table) {
      flags = static_cast<int>(PeekBits(4)) ^ 15;
      SkipBits(4);
    } else {
      const uint8_t e = g_count1A[PeekBits(6)];
      SkipBits(e >> 4);
      flags = e & 15;
    }
    const int signCount = g_count1Signs[flags];
    const uint32_t signs = PeekBits(4) >> (4 - signCount);
    SkipBits(signCount);
    std::memcpy(ix + pos, g_count1Values[flags][signs], sizeof(g_count1Values[0][0]));
    lastStart = pos;
    if (flags) covered = pos - areaEnd + ((flags & 3) ? 4 : 2);
    pos += 4;
  }
  if (budget < 0 && lastStart >= 0) {
    // The last quadruple overran the budget: it never belonged to this granule.
    for (int k = 0; k < 4; ++k) ix[lastStart + k] = 0;
    covered = 0;
    for (int q = areaEnd; q < lastStart; q += 4) {
      if (ix[q] | ix[q + 1] | ix[q + 2] | ix[q + 3]) covered = q - areaEnd + ((ix[q + 2] | ix[q + 3]) ? 4 : 2);
    }
  }
  int count = areaEnd + covered;
  const int cap = g.blockType == 2 ? shortLimit_ : longLimit_;
  if (count > cap) count = cap;
  if (Overrun()) count = 0;
  for (int i = count; i < 576; ++i) ix[i] = 0;
  nonZero_[ch] = count;
  return count;
}
