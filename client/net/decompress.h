// Compressed message bodies (bit 30 of the id): a 32-bit little-endian uncompressed length
// followed by zlib data. The rebuilt message keeps the header words, with bit 30 cleared and
// `length` the decompressed size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "msg_header.h"

// zlib's `uncompress` call shape with 32-bit lengths (what "QVZip.dll" exports on the client).
using UncompressFn = int (*)(uint8_t* dest, uint32_t* destLen, const uint8_t* source, uint32_t sourceLen);

enum class DecompressResult { kOk, kNoModule, kMalformed, kNoMemory, kFailed };

// Whether this received message is to be decompressed (bit 30 set and not 0xFFFFFFFF).
bool IsCompressed(const Message& m);

// Replaces `m` by its decompressed form. `uncompress` may be null (module missing). With
// `scratch`, the decompressed form is built in its storage (kept between messages, so that
// a steady flow allocates nothing) and the compressed form's storage is left in it.
DecompressResult DecompressMessage(Message* m, UncompressFn uncompress, std::vector<uint8_t>* scratch = nullptr);

const char* DecompressResultText(DecompressResult r);
