// The engine thread's loop under Windows: a message loop (the browser windows live on this
// thread) with a message-only window that runs the engine's tasks.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "engine_core.h"
#include "wnd_win.h"

class WindowsEngineLoop : public EngineLoop {
 public:
  bool Begin() override;
  void Run(const std::function<void()>& run_tasks) override;
  void Wake() override;
  void Quit() override { PostQuitMessage(0); }
  void End() override;
  // Dispatches the calling thread's messages while it waits: the engine's windows are
  // children of the host's and send to them.
  bool Wait(const std::function<bool()>& done, unsigned ms) override;

 private:
  winfx::Wnd dispatch_;
  std::atomic<HWND> hwnd_{nullptr};
  const std::function<void()>* run_tasks_ = nullptr;
};
