// Native build: no windows, so no client process (sounds are never muted by the foreground).
#include "SoundFilePlayer.h"

uint32_t SoundFilePlayer::ProcessOf(ClientWindow) { return 0; }
