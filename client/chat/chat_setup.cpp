#include "chat_setup.h"

#include <cstdio>

namespace chat {

std::string Describe(const Call& call) {
  std::string out = std::to_string(call.member);
  out += call.propertyPut ? "=(" : "(";
  for (size_t i = 0; i < call.args.size(); ++i) {
    const Arg& a = call.args[i];
    if (i) out += ", ";
    switch (a.kind) {
      case ArgKind::I2: out += "I2 " + std::to_string(a.value); break;
      case ArgKind::I4: out += "I4 " + std::to_string(a.value); break;
      case ArgKind::Bool: out += a.value ? "BOOL true" : "BOOL false"; break;
      case ArgKind::Text: out += "text \"" + a.text + "\""; break;
      case ArgKind::NoText: out += "no text"; break;
      case ArgKind::BlockAddress: out += "I4 &block" + std::to_string(a.value); break;
    }
  }
  return out + ")";
}

void AppendLogin(Sequence* seq, const LoginValues& v, const LoginNames& names,
                 const std::optional<std::string>& extraText) {
  seq->calls.push_back({kEnable, false, {Arg::Bool(true)}, ResultKind::None});
  seq->calls.push_back({kServerAddress, true, {Arg::Text(v.chatServer)}, ResultKind::None});
  seq->calls.push_back({kServerPort, true, {Arg::I2(v.chatPort)}, ResultKind::None});
  seq->calls.push_back({kConnect, false, {}, ResultKind::Bool});

  const bool third = names.third.has_value(), fourth = names.fourth.has_value(), extra = extraText.has_value();
  FieldBlock nameBlock(LoginFieldWidths(third, fourth, extra));
  FieldBlock valueBlock(LoginFieldWidths(third, fourth, extra));
  size_t f = 0;
  nameBlock.Set(f, names.userName);
  valueBlock.Set(f++, v.userName);
  nameBlock.Set(f, names.userText);
  valueBlock.Set(f++, v.userText);
  if (third) {
    nameBlock.Set(f, *names.third);
    valueBlock.Set(f++, v.extraText);
  }
  if (fourth) {
    nameBlock.Set(f, *names.fourth);
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(v.extraNumber));
    valueBlock.Set(f++, number);
  }
  if (extra) {
    nameBlock.Set(f, names.extra);
    valueBlock.Set(f++, *extraText);
  }
  // Two blocks, not one overwritten: each keeps the bytes its call was given.
  const int32_t nameIndex = static_cast<int32_t>(seq->blocks.size());
  const int32_t nameSize = static_cast<int32_t>(nameBlock.size()), valueSize = static_cast<int32_t>(valueBlock.size());
  seq->blocks.push_back(std::move(nameBlock));
  seq->blocks.push_back(std::move(valueBlock));
  seq->calls.push_back({kFieldNames, false, {Arg::Block(nameIndex), Arg::I4(nameSize)}, ResultKind::Bool});
  seq->calls.push_back({kLogin,
                        false,
                        {Arg::Block(nameIndex + 1), Arg::I4(valueSize), Arg::Text(v.roomText), Arg::NoText(),
                         Arg::NoText(), Arg::I4(v.chatValue), Arg::I4(0)},
                        ResultKind::Bool});
}

Sequence SetupSequence(const LoginValues& values, const LoginNames& names, const std::string& extraText,
                       const ModuleVersion& moduleVersion) {
  Sequence seq;
  seq.calls.push_back({kReset, false, {}, ResultKind::None});
  AppendLogin(&seq, values, names, extraText);
  seq.calls.push_back({kMaxLines, false, {Arg::I2(200)}, ResultKind::Bool});
  seq.calls.push_back({kShowInput, false, {Arg::Bool(false)}, ResultKind::None});
  seq.calls.push_back({kStart, false, {}, ResultKind::None});
  if (TakesHistoryMember(moduleVersion))
    seq.calls.push_back({kHistory, false, {Arg::Bool(true)}, ResultKind::None});
  seq.calls.push_back({kFontSize, false, {Arg::I2(100)}, ResultKind::Bool});
  return seq;
}

Call FinalScoreCall(const std::string& name, int32_t value) {
  return {kFinalScore, false, {Arg::Text(name), Arg::I4(value)}, ResultKind::I4};
}

}  // namespace chat
