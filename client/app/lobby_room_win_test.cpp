// The lobby's shared block as the client reads it, with the real named objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "handles_win.h"
#include "lobby_room.h"
#include "log_file.h"
#include "named_mutex_lock_win.h"

CLogFile g_logFile("lobby_room_win_test.log");

TEST(ReadLobbyRoomRecord, MissingBlockGivesSexZeroAndAnEmptyTicket) {
  uint8_t sex = 7;
  char ticket[128] = "stale";
  ReadLobbyRoomRecord(&sex, ticket, sizeof ticket);
  EXPECT_EQ(0, sex);
  EXPECT_STREQ("", ticket);
}

TEST(ReadLobbyRoomRecord, ReadsTheLobbysFields) {
  winfx::UniqueHandle block(
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kLobbyRoomSize, "QV_ROOM_REC"));
  ASSERT_TRUE(block);
  auto* bytes = static_cast<uint8_t*>(MapViewOfFile(block.get(), FILE_MAP_ALL_ACCESS, 0, 0, kLobbyRoomSize));
  ASSERT_NE(nullptr, bytes);
  bytes[kLobbySexOffset] = 2;
  std::strcpy(reinterpret_cast<char*>(bytes + kLobbyTicketOffset), "TICKET-42");
  UnmapViewOfFile(bytes);

  uint8_t sex = 0;
  char ticket[128] = "";
  ReadLobbyRoomRecord(&sex, ticket, sizeof ticket);
  EXPECT_EQ(2, sex);
  EXPECT_STREQ("TICKET-42", ticket);
}

struct HolderCtx {
  HANDLE mutex, ready, done;
};

DWORD WINAPI HoldMutex(void* p) {
  auto* c = static_cast<HolderCtx*>(p);
  WaitForSingleObject(c->mutex, INFINITE);
  SetEvent(c->ready);
  WaitForSingleObject(c->done, INFINITE);
  ReleaseMutex(c->mutex);
  return 0;
}

TEST(CNamedMutexLock, TimesOutWhileAnotherThreadHoldsTheMutexAndReleasesAlways) {
  HANDLE held = CreateMutexA(nullptr, FALSE, "TessaroTestMutex");
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HolderCtx ctx{held, ready, done};
  HANDLE holder = CreateThread(nullptr, 0, HoldMutex, &ctx, 0, nullptr);
  WaitForSingleObject(ready, INFINITE);
  {
    CNamedMutexLock lock;
    const DWORD start = GetTickCount();
    lock.Lock("TessaroTestMutex");
    EXPECT_FALSE(lock.Locked());
    EXPECT_GE(GetTickCount() - start, 1900u);
  }
  SetEvent(done);
  WaitForSingleObject(holder, INFINITE);
  CNamedMutexLock lock;
  lock.Lock("TessaroTestMutex");
  EXPECT_TRUE(lock.Locked());
  lock.Unlock();
  CloseHandle(holder);
  CloseHandle(ready);
  CloseHandle(done);
  CloseHandle(held);
}
