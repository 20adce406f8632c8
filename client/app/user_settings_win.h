// The settings record from section "Settings" of the client's registry key
// (HKCU\Software\Qorvan\Game\Tessaro\Settings).
#pragma once

#include "user_settings.h"

// Reads the record afresh each time (the other programs of the key may have changed it);
// a refused "SnapshotPath" is logged here.
SettingsRead LoadUserSettings(UserSettings* out);
