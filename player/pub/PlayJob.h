// One play request: owned by its thread, freed when the player's PlayFile returns.
#pragma once

#include <atomic>
#include <cstdint>

class SoundFilePlayer;
class WavOut;

// A client window handle as it crossed the request (an HWND in the Windows build).
using ClientWindow = void*;

struct PlayJob {
  ClientWindow clientWnd = nullptr;
  uint32_t clientPid = 0;      // process of the client window at request time
  int backgroundMute = 0;      // 1: muted while another process owns the foreground
  SoundFilePlayer* player = nullptr;
  WavOut* wavOut = nullptr;    // the job's device while it plays; under the player's lock
  char path[260] = {};
  std::atomic<int> loop{0};    // cleared by any stop
  int stopped = 0;             // a stop came (under the player's lock): the device stops as it opens
  int draining = 0;            // past its last write, the device still attached (player's lock)
  int initiallyMuted = 0;
};
