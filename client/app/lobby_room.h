// The two fields the client reads from the lobby's shared block "QV_ROOM_REC".
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kLobbyRoomSize = 42616;
constexpr size_t kLobbySexOffset = 13108;
constexpr size_t kLobbyTicketOffset = 23720;
constexpr size_t kLobbyTicketMax = 256;  // buffer of the caller, terminator included

struct LobbyRoomFields {
  uint8_t sex = 0;
  char ticket[kLobbyTicketMax] = "";
};

// Reads the fields out of a mapped block of `size` bytes; never reads past it
// (a ticket without a terminator inside the block is cut at the block's end).
void ExtractLobbyFields(const uint8_t* block, size_t size, LobbyRoomFields* out);

// Reads the shared block under the lobby's mutex; absent block: sex 0, empty ticket.
void ReadLobbyRoomRecord(uint8_t* sex, char* lobbyTicket, size_t ticketSize);
