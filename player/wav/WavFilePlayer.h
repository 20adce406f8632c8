// Plays RIFF WAVE PCM files: every "data" chunk in file order, pass after pass while looping.
#pragma once

#include "SoundFilePlayer.h"

class WavFilePlayer : public SoundFilePlayer {
 public:
  ~WavFilePlayer() override = default;

 protected:
  int PlayFile(PlayJob* job) override;
};
