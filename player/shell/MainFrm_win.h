// The hidden window titled "Tunelet": takes WM_COPYDATA requests, queues them, and on
// its timers hands them to the players, drops clients whose windows are gone (closing
// the program after the last one) and follows the foreground process for muting.
// Everything here runs on the window's thread.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "PlayerCommand.h"
#include "RequestBounds.h"
#include "SoundPlayerSet.h"
#include "wnd_win.h"

class CMainFrame : public winfx::Wnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Creates the window, never shown.
  bool CreateFrame();

 private:
  enum TimerId : UINT_PTR { kQueueTimer = 100, kClientTimer = 101, kForegroundTimer = 102 };

  LRESULT OnCreate();
  LRESULT OnCopyData(const COPYDATASTRUCT* request);
  LRESULT OnTimer(UINT_PTR id);
  LRESULT OnClose();

  void RunQueue();
  void DropGoneClients();
  void FollowForeground();
  void Dispatch(const PlayerCommand& command);

  SoundPlayerSet players_;
  DWORD foregroundPid_ = 0;
  std::map<HWND, int> clients_;
  std::vector<PlayerCommand> queue_;
  RequestBounds bounds_;
};
