// Every table notice body and the login reply, as the socket reads them: the input is one body.
// Whatever it holds, no read leaves it and no text is longer than the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "table_login.h"
#include "table_notices.h"

namespace {
void Within(const std::string& text, size_t size) {
  if (text.size() > size) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace notice;
  if (auto d = DecodeServerText(data, size)) {
    Within(d.value.text, size);
    Within(d.value.link, size);
    if (d.value.text.size() + d.value.link.size() > size) std::abort();
  }
  if (auto d = DecodePlayerName(data, size)) Within(d.value, kNameWidth);
  DecodeQuitFlag(data, size);
  if (auto d = DecodeQuestion(data, size)) Within(d.value.text, size);
  if (auto d = DecodeBoxRequest(data, size)) Within(d.value.text, size);
  if (auto d = DecodePopup(data, size)) {
    Within(d.value.title, kPopupTitleWidth);
    Within(d.value.address, kPopupAddressWidth);
  }
  Within(DecodeBodyText(data, size), size);
  if (auto d = DecodeTrustee(data, size)) Within(d.value.name, kNameWidth);
  const std::vector<Score> scores = DecodeFinalScores(data, size);
  if (scores.size() != size / kScoreEntrySize) std::abort();
  for (const Score& s : scores) Within(s.name, kNameWidth);
  IsWebAddress(std::string(reinterpret_cast<const char*>(data), size));

  LoginReplyLayout l;
  std::string why;
  if (ParseLoginReply(data, size, &l, &why)) {
    if (l.entriesOffset + static_cast<size_t>(l.entryCount) * kLoginEntrySize > size) std::abort();
    if (l.block1Offset + l.block1Size > size || l.block2Offset + l.block2Size > size) std::abort();
  }
  return 0;
}
