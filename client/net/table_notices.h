// The table notices the server sends and the two answers the client gives, as plain records.
// Every decoder reads only inside the body it is given: short bodies fail with a reason,
// texts end at their terminator, their field width or the body's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace notice {

constexpr uint32_t kProcessRegister = 0x1A1, kServerText = 0x225, kUserOffline = 0x229, kUserBack = 0x22A,
                   kQuitFlag = 0x22D, kQuestion = 0x230, kAddressRequest = 0x231, kMessageBox = 0x234,
                   kIdle = 0x244, kPopup = 0x249, kKicked = 0x80000202, kTableClosed = 0x80000219,
                   kPlayerLeft = 0x8000021A, kTrustee = 0x8000021B, kIdleReply = 0x8000021C,
                   kFinalScores = 0x80000233, kRefused = 0xFFFFFFFF, kQuestionAnswer = 0x80000230,
                   kAddressAnswer = 0x80000231;
constexpr size_t kNameWidth = 20;
constexpr unsigned kDefaultTextCodePage = 936;

// A decoded record, or why the body could not be one.
template <class T>
struct Decoded {
  T value{};
  const char* error = nullptr;
  explicit operator bool() const { return error == nullptr; }
};

// 0x225: a text or language-file string, an optional web address, close and end words.
struct ServerText {
  int32_t source = -1;  // -1 none, 0 the text below, other: language-file number
  uint32_t style = 0;
  int32_t expectedResult = 0;  // the box result that lets the link open
  int32_t linkWord = -1;       // -1: no link
  int32_t closeWord = 0, endWord = 0;
  unsigned codePage = kDefaultTextCodePage;
  std::string text, link;
};
Decoded<ServerText> DecodeServerText(const uint8_t* body, size_t size);

// 0x229, 0x22A, 0x8000021A: the name at the start of the body.
Decoded<std::string> DecodePlayerName(const uint8_t* body, size_t size);
// 0x22D: the new quit flag.
Decoded<int32_t> DecodeQuitFlag(const uint8_t* body, size_t size);

// 0x230: a question; `hasText` false for the bare 16-byte form, which is not asked.
struct Question {
  uint32_t number = 0, style = 0;
  int32_t param = 0;
  bool wantsInput = false;
  bool hasText = false;
  std::string text;
};
Decoded<Question> DecodeQuestion(const uint8_t* body, size_t size);

// 0x234: a box by string id (non-zero) or by text.
struct BoxRequest {
  uint32_t stringId = 0, style = 0;
  int32_t param = 0;
  std::string text;
};
Decoded<BoxRequest> DecodeBoxRequest(const uint8_t* body, size_t size);

// 0x249: a page to show in the notice window.
struct Popup {
  std::string title, address;
  int32_t layout1 = 0, layout2 = 0;
};
constexpr size_t kPopupTitleWidth = 128, kPopupAddressWidth = 512, kPopupBodySize = 648;
Decoded<Popup> DecodePopup(const uint8_t* body, size_t size);

// 0x80000202 and 0xFFFFFFFF: the whole body is a text.
std::string DecodeBodyText(const uint8_t* body, size_t size);

// 0x8000021B: a trustee state change (result 1) or a failed request of this player.
struct Trustee {
  uint16_t state = 0;   // 0 released, 1 entered, 2 entered on time-out
  uint16_t detail = 0;  // two bytes: low and high
  std::string name;
  uint8_t detailLow() const { return static_cast<uint8_t>(detail); }
  uint8_t detailHigh() const { return static_cast<uint8_t>(detail >> 8); }
};
Decoded<Trustee> DecodeTrustee(const uint8_t* body, size_t size);

// 0x80000233: entries of 28 bytes; a partial entry at the end is left out.
struct Score {
  std::string name;
  int32_t chatValue = 0;
  int32_t score = 0;
};
constexpr size_t kScoreEntrySize = 28;
std::vector<Score> DecodeFinalScores(const uint8_t* body, size_t size);

// 0xFFFFFFFF: what the refusal's result word means.
struct Refusal {
  int reason = 0;               // the socket's `reason`: 1..4, 0 unknown
  unsigned stringId = 0;        // the text to show
  bool formatWithText = false;  // the string takes the body text (%s)
};
// `isOwnName`: the body text names this player (only consulted for result 4).
Refusal RefusalOf(uint32_t result, bool isOwnName);

// Whether an address may be handed to the operating system: only http and https.
bool IsWebAddress(const std::string& link);

// The answers: whole messages with their long header.
// 0x80000230: number, box result, and the entered text when the question asked for one.
std::vector<uint8_t> BuildQuestionAnswer(uint32_t number, int32_t boxResult, bool withInput, const std::string& input);
// 0x80000231: address bytes as they are on the wire (network order), port in host order.
std::vector<uint8_t> BuildAddressAnswer(const uint8_t address[4], uint16_t port);

}  // namespace notice
