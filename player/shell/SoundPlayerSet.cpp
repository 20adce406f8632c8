#include "SoundPlayerSet.h"

SoundFilePlayer* SoundPlayerSet::Get(PlayerSlot slot, bool create) {
  if (slot != kWavSlot && slot != kMp3Slot) return nullptr;
  std::unique_ptr<SoundFilePlayer>& p = players_[slot];
  if (!p && create) p = CreateSoundPlayer(slot);
  return p.get();
}
