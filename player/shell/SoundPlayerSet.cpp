#include "SoundPlayerSet.h"

SoundFilePlayer* SoundPlayerSet::Get(PlayerSlot slot, bool create) {
  if (slot != kWavSlot && slot != kMp3Slot) return nullptr;
  std::unique_ptr<SoundFilePlayer>& p = players_[slot];
  if (!p && create) p = CreateSoundPlayer(slot);
  return p.get();
}

int SoundPlayerSet::Sounds() {
  int n = 0;
  ForEach([&](SoundFilePlayer* p) { n += p->ThreadCount(); });
  return n;
}
