// The shell's two sound players, slot 0 for WAV and slot 1 for MP3, each created on first use.
#pragma once

#include <memory>

#include "PlayerCommand.h"
#include "SoundFilePlayer.h"

class SoundPlayerSet {
 public:
  // The player for slot, created now when create is set and it does not exist yet
  // (null when this build has no player for the slot).
  SoundFilePlayer* Get(PlayerSlot slot, bool create);

  // Sounds of every player that are opening, playing or draining.
  int Sounds();

  // Calls f on each player that exists.
  template <typename F>
  void ForEach(F f) {
    for (auto& p : players_) {
      if (p) f(p.get());
    }
  }

 private:
  std::unique_ptr<SoundFilePlayer> players_[2];
};

// The player of one slot (player_factory.cpp; the MP3 player is linked in when it is built).
std::unique_ptr<SoundFilePlayer> CreateSoundPlayer(PlayerSlot slot);
