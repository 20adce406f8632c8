// lobby: stands in for the game lobby that starts the table client.
//   lobby [--share DIR] [--sex N] [--ticket T] [--no-room] [--block] [--timeout ms] -- PROGRAM VALUE...
// Creates the lobby's shared block "QV_ROOM_REC" (unless --no-room) under its mutex,
// sets "Path" of the shared registry key to DIR, then starts PROGRAM with the values,
// or with --block with the name of a launch memory block filled from them (seat 1-based).
// Waits for the program to end (the blocks live until then) and exits with its exit code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "folders_win.h"
#include "handles_win.h"
#include "launch_info.h"
#include "lobby_room.h"
#include "registry_win.h"

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

winfx::UniqueHandle CreateBlock(const char* name, DWORD size) {
  return winfx::UniqueHandle(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name));
}

}  // namespace

int main(int argc, char** argv) {
  std::string share, ticket = "LOBBY-TICKET-0001";
  int sex = 1;
  bool room = true, block = false;
  DWORD timeout = 60000;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--share") share = next();
    else if (a == "--sex") sex = std::atoi(next());
    else if (a == "--ticket") ticket = next();
    else if (a == "--no-room") room = false;
    else if (a == "--block") block = true;
    else if (a == "--timeout") timeout = std::strtoul(next(), nullptr, 10);
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: lobby [options] -- PROGRAM VALUE...\n");
    return 2;
  }
  const std::string program = argv[i++];
  std::vector<const char*> values(argv + i, argv + argc);

  if (!share.empty()) {
    winfx::RegKey key;
    if (!key.Create(HKEY_CURRENT_USER, winfx::kSharedKey) || !key.WriteString("Path", share.c_str())) {
      std::fprintf(stderr, "lobby: cannot set the shared folder\n");
      return 3;
    }
  }

  winfx::UniqueHandle roomMutex(CreateMutexA(nullptr, FALSE, "QVROOMEXE"));
  winfx::UniqueHandle roomBlock;
  if (room) {
    WaitForSingleObject(roomMutex.get(), 2000);
    roomBlock = CreateBlock("QV_ROOM_REC", static_cast<DWORD>(kLobbyRoomSize));
    if (void* view = MapViewOfFile(roomBlock.get(), FILE_MAP_ALL_ACCESS, 0, 0, kLobbyRoomSize)) {
      auto* bytes = static_cast<unsigned char*>(view);
      bytes[kLobbySexOffset] = static_cast<unsigned char>(sex);
      std::snprintf(reinterpret_cast<char*>(bytes + kLobbyTicketOffset), 128, "%s", ticket.c_str());
      UnmapViewOfFile(view);
    }
    ReleaseMutex(roomMutex.get());
  }

  std::string commandLine = Quote(program);
  winfx::UniqueHandle launchBlock;
  if (block) {
    std::vector<const char*> args{program.c_str()};
    args.insert(args.end(), values.begin(), values.end());
    TableLaunchInfo info{};
    if (!ParseLaunchValues(static_cast<int>(args.size()), args.data(), &info)) {
      std::fprintf(stderr, "lobby: --block needs 13 or 14 values\n");
      return 2;
    }
    info.seat += 1;  // the block carries the seat as the lobby counts it
    char name[64];
    std::snprintf(name, sizeof name, "TessaroLaunch%lu", GetCurrentProcessId());
    launchBlock = CreateBlock(name, sizeof info);
    if (void* view = MapViewOfFile(launchBlock.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof info)) {
      std::memcpy(view, &info, sizeof info);
      UnmapViewOfFile(view);
    }
    commandLine += std::string(" ") + name;
  } else {
    for (const char* v : values) commandLine += " " + Quote(v);
  }

  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "lobby: cannot start %s (%lu)\n", program.c_str(), GetLastError());
    return 4;
  }
  winfx::UniqueHandle process(pi.hProcess), thread(pi.hThread);
  std::printf("lobby: started %s (pid %lu)\n", program.c_str(), pi.dwProcessId);
  std::fflush(stdout);
  if (WaitForSingleObject(process.get(), timeout) != WAIT_OBJECT_0) {
    std::printf("lobby: still running after %lu ms\n", timeout);
    return 5;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  std::printf("lobby: exit code %lu\n", code);
  return static_cast<int>(code);
}
