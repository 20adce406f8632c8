#include "chat_login_values.h"

#include <cstring>

namespace chat {
namespace {
// A fixed field of the record: up to its terminator or its width.
template <size_t N>
std::string Field(const char (&f)[N]) {
  return std::string(f, strnlen(f, N));
}
}  // namespace

LoginValues LoginValuesFrom(const TableLaunchInfo& info, uint16_t chatValue) {
  LoginValues v;
  v.chatServer = Field(info.chatServer);
  v.chatPort = info.chatPort;
  v.userName = Field(info.userName);
  v.userText = Field(info.userText);
  v.extraText = Field(info.extraText);
  v.extraNumber = info.extraNumber;
  v.roomText = Field(info.roomText);
  v.chatValue = chatValue;
  return v;
}

}  // namespace chat
