#include "decompress.h"

#include <cstring>
#include <new>
#include <vector>

namespace {
// zlib's format cannot expand data by more than about 1032:1; a length word beyond that bound
// is a lie, and allocating it would let a 20-byte message claim gigabytes.
constexpr uint64_t kMaxRatio = 1032;
constexpr uint64_t kSlack = 64;
}  // namespace

bool IsCompressed(const Message& m) { return m.id() != MSG_REFUSED && (m.id() & MSG_COMPRESSED) != 0; }

DecompressResult DecompressMessage(Message* m, UncompressFn uncompress, std::vector<uint8_t>* scratch) {
  if (!uncompress) return DecompressResult::kNoModule;
  const size_t headerSize = m->headerSize();
  const size_t bodySize = m->bodySize();
  if (bodySize < 4) return DecompressResult::kMalformed;
  const uint32_t declared = ReadLe32(m->body());
  const uint64_t compressedSize = bodySize - 4;
  if (declared > compressedSize * kMaxRatio + kSlack) return DecompressResult::kMalformed;

  std::vector<uint8_t> out;
  if (scratch) out.swap(*scratch);
  out.clear();
  try {
    out.resize(headerSize + static_cast<size_t>(declared));
  } catch (const std::bad_alloc&) {
    return DecompressResult::kNoMemory;
  }
  // Whatever the outcome, the storage goes back to the scratch for the next message.
  struct GiveBack {
    std::vector<uint8_t>* to;
    std::vector<uint8_t>& from;
    ~GiveBack() {
      if (to) to->swap(from);
    }
  } giveBack{scratch, out};
  uint32_t outLen = declared;
  // A zero-length destination still needs a valid pointer for the module.
  uint8_t none = 0;
  uint8_t* dest = declared ? out.data() + headerSize : &none;
  if (uncompress(dest, &outLen, m->body() + 4, static_cast<uint32_t>(compressedSize)) != 0)
    return DecompressResult::kFailed;
  if (outLen > declared) return DecompressResult::kFailed;
  out.resize(headerSize + outLen);
  std::memcpy(out.data(), m->bytes.data(), headerSize);
  WriteLe32(out.data(), m->id() & ~MSG_COMPRESSED);
  WriteLe32(out.data() + 4, outLen);
  m->bytes.swap(out);
  return DecompressResult::kOk;
}

const char* DecompressResultText(DecompressResult r) {
  switch (r) {
    case DecompressResult::kOk: return "ok";
    case DecompressResult::kNoModule: return "QVZip.dll or its exports missing";
    case DecompressResult::kMalformed: return "malformed compressed body";
    case DecompressResult::kNoMemory: return "out of memory";
    case DecompressResult::kFailed: return "uncompress failed";
  }
  return "?";
}
