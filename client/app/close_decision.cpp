#include "close_decision.h"

CloseAction DecideClose(const CloseState& s) {
  if (s.watching) return CloseAction::kLeave;
  if (s.quitAllowed == 0) return CloseAction::kIgnore;
  if (s.serverEnded) return CloseAction::kLeaveTable;
  if (s.socketOpen && !s.exitConfirmed) return CloseAction::kConfirmFirst;
  return CloseAction::kLeave;
}

const char* CloseActionName(CloseAction a) {
  switch (a) {
    case CloseAction::kLeave: return "leave";
    case CloseAction::kIgnore: return "ignored: leaving not allowed now";
    case CloseAction::kLeaveTable: return "leave the ended table";
    case CloseAction::kConfirmFirst: return "confirm first";
  }
  return "?";
}
