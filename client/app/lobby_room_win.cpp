#include <windows.h>

#include <cstring>

#include "handles_win.h"
#include "lobby_room.h"
#include "named_mutex_lock_win.h"

void ReadLobbyRoomRecord(uint8_t* sex, char* lobbyTicket, size_t ticketSize) {
  LobbyRoomFields fields;
  {
    CNamedMutexLock lock;
    lock.Lock("QVROOMEXE");  // read whether or not the lock was had, as the lobby expects
    winfx::UniqueHandle mapping(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "QV_ROOM_REC"));
    if (mapping) {
      winfx::UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, kLobbyRoomSize));
      if (view) ExtractLobbyFields(static_cast<const uint8_t*>(view.get()), kLobbyRoomSize, &fields);
    }
    lock.Unlock();
  }
  *sex = fields.sex;
  if (ticketSize) {
    std::strncpy(lobbyTicket, fields.ticket, ticketSize - 1);
    lobbyTicket[ticketSize - 1] = '\0';
  }
}
