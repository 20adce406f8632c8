// The standard's Layer III Huffman code words (big-values tables with their own codes).
#pragma once

#include <cstdint>

struct Mp3HuffmanCode {
  int table;  // number of the standard's table (16 stands for 16-23, 24 for 24-31)
  int size;   // values per coordinate: x and y run from 0 to size - 1
  const uint16_t* codes;
  const uint8_t* lengths;
};

constexpr int kMp3HuffmanCodeTables = 15;
extern const Mp3HuffmanCode kMp3HuffmanCodes[kMp3HuffmanCodeTables];
