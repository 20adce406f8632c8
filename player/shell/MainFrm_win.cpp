#include "MainFrm_win.h"

namespace {

const char kWindowClass[] = "TuneletFrame";
const char kWindowTitle[] = "Tunelet";

HWND ToWindow(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

DWORD ForegroundProcess() {
  DWORD pid = 0;
  if (HWND front = GetForegroundWindow()) GetWindowThreadProcessId(front, &pid);
  return pid;
}

}  // namespace

CMainFrame::CMainFrame() {
  On(WM_CREATE, [this](WPARAM, LPARAM) { return OnCreate(); });
  On(WM_COPYDATA, [this](WPARAM, LPARAM lp) { return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lp)); });
  On(WM_TIMER, [this](WPARAM wp, LPARAM lp) {
    DefaultProc(WM_TIMER, wp, lp);
    return OnTimer(static_cast<UINT_PTR>(wp));
  });
  On(WM_CLOSE, [this](WPARAM, LPARAM) { return OnClose(); });
  On(WM_DESTROY, [](WPARAM, LPARAM) {
    PostQuitMessage(0);
    return LRESULT(0);
  });
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::CreateFrame() {
  if (!RegisterWindowClass(kWindowClass, 0)) return false;
  return Create(0, kWindowClass, kWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                CW_USEDEFAULT);
}

LRESULT CMainFrame::OnCreate() {
  SetTimer(hwnd_, kQueueTimer, 62, nullptr);
  SetTimer(hwnd_, kClientTimer, 2000, nullptr);
  foregroundPid_ = ForegroundProcess();
  SetTimer(hwnd_, kForegroundTimer, 1000, nullptr);
  return 0;
}

LRESULT CMainFrame::OnCopyData(const COPYDATASTRUCT* request) {
  uint32_t client = 0;
  std::vector<PlayerCommand> commands;
  if (!request || !DecodeRequest(static_cast<uint32_t>(request->dwData), request->lpData, request->cbData, &client,
                                 &commands))
    return TRUE;
  bounds_.Enqueue(commands, &queue_);
  HWND window = ToWindow(client);
  if (window && IsWindow(window)) clients_[window] = 1;
  return TRUE;
}

LRESULT CMainFrame::OnTimer(UINT_PTR id) {
  switch (id) {
    case kQueueTimer:
      RunQueue();
      break;
    case kClientTimer:
      DropGoneClients();
      break;
    case kForegroundTimer:
      FollowForeground();
      break;
  }
  return 0;
}

LRESULT CMainFrame::OnClose() {
  KillTimer(hwnd_, kQueueTimer);
  KillTimer(hwnd_, kClientTimer);
  KillTimer(hwnd_, kForegroundTimer);
  DestroyWindow();
  return 0;
}

void CMainFrame::RunQueue() {
  if (queue_.empty()) return;
  std::vector<PlayerCommand> commands;
  commands.swap(queue_);
  for (const PlayerCommand& command : commands) {
    try {
      Dispatch(command);
    } catch (...) {
      // one bad command must not keep the others from running
    }
  }
}

void CMainFrame::Dispatch(const PlayerCommand& command) {
  HWND client = ToWindow(command.clientWnd);
  switch (ActionOf(command.flags)) {
    case CommandAction::StopAll:
      players_.ForEach([&](SoundFilePlayer* p) { p->StopAll(client); });
      break;
    case CommandAction::Play:
      if (SoundFilePlayer* p = players_.Get(PlayerSlotFor(command.path), true)) {
        if (!bounds_.MayStartSound(players_.Sounds())) break;
        const DWORD foreground = (command.flags & CMD_NO_BACKGROUND_MUTE) ? 0 : foregroundPid_;
        p->Play(client, command.path, (command.flags & CMD_LOOP) != 0, foreground);
      }
      break;
    case CommandAction::StopOthers:
      players_.ForEach([&](SoundFilePlayer* p) { p->StopOthers(client, command.path); });
      break;
    case CommandAction::StopFile:
      if (SoundFilePlayer* p = players_.Get(PlayerSlotFor(command.path), true)) p->StopFile(client, command.path);
      break;
  }
}

void CMainFrame::DropGoneClients() {
  if (clients_.empty()) return;
  for (auto it = clients_.begin(); it != clients_.end();) {
    if (IsWindow(it->first)) {
      ++it;
      continue;
    }
    try {
      players_.ForEach([&](SoundFilePlayer* p) { p->StopAll(it->first); });
    } catch (...) {
    }
    it = clients_.erase(it);
  }
  if (clients_.empty()) PostMessageA(hwnd_, WM_CLOSE, 0, 0);
}

void CMainFrame::FollowForeground() {
  const DWORD pid = ForegroundProcess();
  if (pid == foregroundPid_) return;
  foregroundPid_ = pid;
  try {
    players_.ForEach([&](SoundFilePlayer* p) { p->ForegroundChanged(pid); });
  } catch (...) {
  }
}
