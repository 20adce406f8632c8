// The lobby's shared block "QV_ROOM_REC" as mapped: any bytes, any size. The fields come out
// read only within the block, the ticket terminated inside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lobby_room.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LobbyRoomFields fields;
  ExtractLobbyFields(data, size, &fields);
  if (!std::memchr(fields.ticket, '\0', sizeof fields.ticket)) std::abort();
  if (size <= kLobbySexOffset && fields.sex != 0) std::abort();
  return 0;
}
