// Checks on a JPEG's marker segments that the decoder behind the pane does not make itself.
#pragma once

#include <cstddef>
#include <cstdint>

// False when a Huffman table (DHT segment) declares more than 256 codes: stb_image 2.27 would
// write them past its tables. Missing bytes count as zero, as the decoder reads them.
bool HuffmanTablesFit(const uint8_t* jpeg, size_t size);
