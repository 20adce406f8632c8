// Plays RIFF WAVE PCM files: every "data" chunk in file order, pass after pass while looping.
#pragma once

#include "SoundFilePlayer.h"

class WavFilePlayer final : public SoundFilePlayer {
 public:
  ~WavFilePlayer() override { Shutdown(); }

 protected:
  int PlayFile(PlayJob* job) override;
};
