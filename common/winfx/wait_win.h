// Waiting on the UI thread without stalling other threads that talk to its windows.
#pragma once

#include <windows.h>

namespace winfx {

// Waits until handle is signalled (true) or timeout_ms passed (false), meanwhile answering
// messages other threads send to this thread's windows: a thread creating a child window of
// ours, or drawing into one, waits for those answers, and might otherwise wait for us while
// we wait for it. Posted messages stay queued.
bool WaitServingSentMessages(HANDLE handle, DWORD timeout_ms);

}  // namespace winfx
