// The launch record as the lobby hands it over, in both forms: the first 496 bytes are a
// launch memory block, the rest split at newlines is a command line of values. Whatever came
// in, every text field must end inside its width and print with %s as the start-up log does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "launch_info.h"

namespace {

void RequireTerminatedFields(const TableLaunchInfo& info) {
  const std::pair<const char*, size_t> fields[] = {
      {info.userName, sizeof info.userName}, {info.userText, sizeof info.userText},
      {info.roomName, sizeof info.roomName}, {info.roomText, sizeof info.roomText},
      {info.roomIp, sizeof info.roomIp},     {info.longText, sizeof info.longText},
      {info.chatServer, sizeof info.chatServer}, {info.extraText, sizeof info.extraText}};
  for (const auto& f : fields)
    if (!std::memchr(f.first, '\0', f.second)) std::abort();
  char line[1024];
  std::snprintf(line, sizeof line, "seat %d of table %u in room %s, server %s:%u", info.seat,
                static_cast<uint16_t>(info.tableId), info.roomName, info.roomIp, info.roomPort);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= sizeof(TableLaunchInfo)) {
    // A copy of exactly the record: the sanitizer sees any read past it.
    std::vector<uint8_t> block(data, data + sizeof(TableLaunchInfo));
    TableLaunchInfo info;
    TakeLaunchBlock(block.data(), &info);
    RequireTerminatedFields(info);
    data += sizeof(TableLaunchInfo);
    size -= sizeof(TableLaunchInfo);
  }
  std::vector<std::string> values{"Tessaro.exe"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      values.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  values.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& v : values) argv.push_back(v.c_str());
  TableLaunchInfo info;
  std::memset(&info, 0x41, sizeof info);  // whatever was there before must not show through
  if (ParseLaunchValues(static_cast<int>(argv.size()), argv.data(), &info)) RequireTerminatedFields(info);
  return 0;
}
