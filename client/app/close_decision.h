// What closing the main frame does, from the seat and the socket's exit flags.
#pragma once

enum class CloseAction {
  kLeave,            // go straight to leaving (watching; socket closed; exit already confirmed)
  kIgnore,           // the server does not allow leaving now
  kLeaveTable,       // the server ended the game: leave the table (0x202, close), then leave
  kConfirmFirst,     // ask the player; confirmed: exit request, leave the table, then leave
};

struct CloseState {
  bool watching = false;
  int quitAllowed = 1;
  int serverEnded = 0;
  bool socketOpen = false;
  int exitConfirmed = 0;
};

CloseAction DecideClose(const CloseState& s);
const char* CloseActionName(CloseAction a);
