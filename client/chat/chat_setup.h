// The chat pane's set-up as data: every dispatch call in order with its arguments, so the
// Windows side only carries them out and the order can be checked without a control.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chat_field_block.h"
#include "chat_version.h"

namespace chat {

// Dispatch members of the chat control.
enum Member : int32_t {
  kServerAddress = 18,  // property: text
  kServerPort = 19,     // property: I2
  kConnect = 35,
  kStart = 41,
  kPlayerList = 44,
  kLogin = 47,
  kFieldNames = 49,
  kMaxLines = 50,
  kReset = 53,
  kMayClose = 56,
  kEnable = 57,
  kFinalScore = 64,
  kShowInput = 70,
  kFontSize = 72,
  kAppendLine = 75,
  kHistory = 87,
};

enum class ArgKind { I2, I4, Bool, Text, NoText, BlockAddress };
enum class ResultKind { None, Bool, I4 };

struct Arg {
  ArgKind kind = ArgKind::I4;
  int32_t value = 0;  // I2, I4, Bool; BlockAddress: index into the sequence's blocks
  std::string text;   // Text (8-bit, as the client holds it)
  static Arg I2(int16_t v) { return {ArgKind::I2, v, {}}; }
  static Arg I4(int32_t v) { return {ArgKind::I4, v, {}}; }
  static Arg Bool(bool v) { return {ArgKind::Bool, v ? 1 : 0, {}}; }
  static Arg Text(std::string t) { return {ArgKind::Text, 0, std::move(t)}; }
  static Arg NoText() { return {ArgKind::NoText, 0, {}}; }
  static Arg Block(int32_t index) { return {ArgKind::BlockAddress, index, {}}; }
};

struct Call {
  int32_t member = 0;
  bool propertyPut = false;
  std::vector<Arg> args;
  ResultKind result = ResultKind::None;
};

// "47(I4 &block1, I4 120, text \"room\", no text, ...)": for logs and tests.
std::string Describe(const Call& call);

// What the login takes from the hand-off record and the table login.
struct LoginValues {
  std::string chatServer;
  int16_t chatPort = 0;
  std::string userName;   // field 1
  std::string userText;   // field 2
  std::string extraText;  // field 3: the 16-byte text near the end of the hand-off record
  int32_t extraNumber = 0;  // field 4, in decimal
  std::string roomText;   // the 40-byte text after the table number
  uint16_t chatValue = 0;  // kept from the login reply
};

// The names of the fields; the caller loads them from its resources.
struct LoginNames {
  std::string userName, userText;   // strings 29923, 29924
  std::optional<std::string> third, fourth;  // given name ids (29925, 101 at set-up)
  std::string extra;                // string 29927
};

constexpr unsigned kNameUser = 29923, kNameUserText = 29924, kNameThird = 29925, kNameExtra = 29927,
                   kNameFourth = 101;

// A sequence of calls and the field blocks their BlockAddress arguments point to. The blocks
// live as long as the sequence: run the calls while it exists and do not copy it meanwhile.
struct Sequence {
  std::vector<Call> calls;
  std::vector<FieldBlock> blocks;
};

// The chat login: 57, 18, 19, 35, 49 with the names, 47 with this player's values.
// extraText: none leaves the fifth field out.
void AppendLogin(Sequence* seq, const LoginValues& values, const LoginNames& names,
                 const std::optional<std::string>& extraText);

// The whole set-up after the pane is created: 53, the login (always with the extra text,
// possibly empty), 50 with 200, 70 with false, 41, 87 with true from 2.7.0.13 on, 72 with 100.
Sequence SetupSequence(const LoginValues& values, const LoginNames& names, const std::string& extraText,
                       const ModuleVersion& moduleVersion);

// One final score entry: 64 with the name and the entry's value for the chat control.
Call FinalScoreCall(const std::string& name, int32_t value);

}  // namespace chat
