#include <windows.h>

#include "SoundFilePlayer.h"

uint32_t SoundFilePlayer::ProcessOf(ClientWindow clientWnd) {
  DWORD pid = 0;
  if (clientWnd) GetWindowThreadProcessId(static_cast<HWND>(clientWnd), &pid);
  return pid;
}
