#include "table_notices.h"

#include <cstring>

#include "msg_header.h"
#include "wire_text.h"

namespace notice {

namespace {

int32_t I32(const uint8_t* p) { return static_cast<int32_t>(ReadLe32(p)); }

template <class T>
Decoded<T> Fail(const char* why) {
  Decoded<T> d;
  d.error = why;
  return d;
}

}  // namespace

Decoded<ServerText> DecodeServerText(const uint8_t* body, size_t size) {
  if (size < 28) return Fail<ServerText>("server text shorter than its 28-byte head");
  Decoded<ServerText> d;
  ServerText& t = d.value;
  t.source = I32(body);
  t.style = ReadLe32(body + 4);
  t.expectedResult = I32(body + 8);
  t.linkWord = I32(body + 12);
  t.closeWord = I32(body + 16);
  t.endWord = I32(body + 20);
  // The code page lies at an offset counted from the texts; 64-bit so no offset can wrap.
  const uint64_t cpAt = 28ull + ReadLe32(body + 24);
  if (cpAt + 4 <= size) t.codePage = ReadLe32(body + cpAt);
  size_t linkAt = 28;
  if (t.source == 0) {
    t.text = BoundedText(body, size, 28);
    linkAt = TextEnd(body, size, 28) + 1;
  }
  t.link = BoundedText(body, size, linkAt);
  return d;
}

Decoded<std::string> DecodePlayerName(const uint8_t* body, size_t size) {
  if (size == 0) return Fail<std::string>("no name in the body");
  Decoded<std::string> d;
  d.value = BoundedText(body, size, 0, kNameWidth);
  return d;
}

Decoded<int32_t> DecodeQuitFlag(const uint8_t* body, size_t size) {
  if (size < 4) return Fail<int32_t>("quit flag shorter than its word");
  Decoded<int32_t> d;
  d.value = I32(body);
  return d;
}

Decoded<Question> DecodeQuestion(const uint8_t* body, size_t size) {
  if (size < 16) return Fail<Question>("question shorter than its 16-byte head");
  Decoded<Question> d;
  Question& q = d.value;
  q.number = ReadLe32(body);
  q.style = ReadLe32(body + 4);
  q.param = I32(body + 8);
  q.wantsInput = ReadLe32(body + 12) != 0;
  q.hasText = size > 16;
  q.text = BoundedText(body, size, 16);
  return d;
}

Decoded<BoxRequest> DecodeBoxRequest(const uint8_t* body, size_t size) {
  if (size < 12) return Fail<BoxRequest>("message box shorter than its 12-byte head");
  Decoded<BoxRequest> d;
  d.value.stringId = ReadLe32(body);
  d.value.style = ReadLe32(body + 4);
  d.value.param = I32(body + 8);
  d.value.text = BoundedText(body, size, 12);
  return d;
}

Decoded<Popup> DecodePopup(const uint8_t* body, size_t size) {
  if (size < kPopupBodySize) return Fail<Popup>("pop-up notice shorter than 648 bytes");
  Decoded<Popup> d;
  d.value.title = BoundedText(body, size, 0, kPopupTitleWidth);
  d.value.address = BoundedText(body, size, kPopupTitleWidth, kPopupAddressWidth);
  d.value.layout1 = I32(body + 640);
  d.value.layout2 = I32(body + 644);
  return d;
}

std::string DecodeBodyText(const uint8_t* body, size_t size) { return BoundedText(body, size, 0); }

Decoded<Trustee> DecodeTrustee(const uint8_t* body, size_t size) {
  if (size < 4) return Fail<Trustee>("trustee change shorter than its state and detail");
  Decoded<Trustee> d;
  d.value.state = static_cast<uint16_t>(body[0] | body[1] << 8);
  d.value.detail = static_cast<uint16_t>(body[2] | body[3] << 8);
  d.value.name = BoundedText(body, size, 4, kNameWidth);
  return d;
}

std::vector<Score> DecodeFinalScores(const uint8_t* body, size_t size) {
  std::vector<Score> out;
  for (size_t at = 0; size - at >= kScoreEntrySize; at += kScoreEntrySize) {
    Score s;
    s.name = BoundedText(body + at, kScoreEntrySize, 0, kNameWidth);
    s.chatValue = I32(body + at + 20);
    s.score = I32(body + at + 24);
    out.push_back(std::move(s));
  }
  return out;
}

Refusal RefusalOf(uint32_t result, bool isOwnName) {
  switch (result) {
    case 1: return {1, 29920, true};
    case 2: return {2, 29917, false};
    case 4: return isOwnName ? Refusal{3, 29918, false} : Refusal{3, 29935, true};
    case 8: return {4, 29921, true};
    default: return {0, 29922, false};
  }
}

bool IsWebAddress(const std::string& link) {
  auto startsWith = [&](const char* scheme) {
    const size_t n = std::strlen(scheme);
    if (link.size() <= n) return false;  // a scheme alone names nothing
    for (size_t i = 0; i < n; ++i) {
      char c = link[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c != scheme[i]) return false;
    }
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  // Nothing the shell would read as a second command or quoting.
  for (unsigned char c : link)
    if (c < 0x20 || c == 0x7F || c == '"') return false;
  return true;
}

std::vector<uint8_t> BuildQuestionAnswer(uint32_t number, int32_t boxResult, bool withInput, const std::string& input) {
  std::vector<uint8_t> body(8);
  WriteLe32(body.data(), number);
  WriteLe32(body.data() + 4, static_cast<uint32_t>(boxResult));
  if (withInput && !input.empty()) {
    body.insert(body.end(), input.begin(), input.end());
    body.push_back(0);
  }
  return BuildMessage(kQuestionAnswer, body.data(), body.size(), 0);
}

std::vector<uint8_t> BuildAddressAnswer(const uint8_t address[4], uint16_t port) {
  uint8_t body[8] = {address[0], address[1], address[2], address[3],
                     static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port), 0, 0};
  return BuildMessage(kAddressAnswer, body, sizeof body, 0);
}

}  // namespace notice
