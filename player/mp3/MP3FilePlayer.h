// Plays MP3 (MPEG audio Layer III) files: decodes four frames at a time into one block and
// queues it on the job's wave output, pass after pass while looping.
#pragma once

#include "SoundFilePlayer.h"

class MP3FilePlayer final : public SoundFilePlayer {
 public:
  // Builds the decoder's tables before any sound plays.
  MP3FilePlayer();
  ~MP3FilePlayer() override { Shutdown(); }

 protected:
  int PlayFile(PlayJob* job) override;
};
