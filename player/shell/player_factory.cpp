#include "SoundPlayerSet.h"
#include "WavFilePlayer.h"

#if defined(TUNELET_HAVE_MP3)
#include "MP3FilePlayer.h"
#endif

std::unique_ptr<SoundFilePlayer> CreateSoundPlayer(PlayerSlot slot) {
  switch (slot) {
    case kWavSlot:
      return std::unique_ptr<SoundFilePlayer>(new WavFilePlayer);
    case kMp3Slot:
#if defined(TUNELET_HAVE_MP3)
      return std::unique_ptr<SoundFilePlayer>(new MP3FilePlayer);
#else
      return nullptr;
#endif
    default:
      return nullptr;
  }
}
