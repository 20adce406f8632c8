#include "lobby_room.h"

void ExtractLobbyFields(const uint8_t* block, size_t size, LobbyRoomFields* out) {
  *out = LobbyRoomFields{};
  if (!block) return;
  if (size > kLobbySexOffset) out->sex = block[kLobbySexOffset];
  size_t n = 0;
  for (size_t i = kLobbyTicketOffset; i < size && n + 1 < sizeof out->ticket && block[i]; ++i) out->ticket[n++] = block[i];
  out->ticket[n] = '\0';
}
