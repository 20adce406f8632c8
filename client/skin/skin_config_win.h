// The process-wide dialog skin: its settings file and image folder (both unset in this
// client, so every key takes its default), read through the system's profile functions.
#pragma once

#include <string>

#include "skin_lookup.h"

namespace skin {

// Sets both; "" unsets. Values are cut to 259 bytes. The file should be a full path: the
// profile functions look for a bare name in the Windows folder.
void SetSkinFiles(const std::string& settingsFile, const std::string& imageFolder);
const std::string& SkinSettingsFile();
const std::string& SkinImageFolder();

// The image folder in front of a file name, cut to 259 bytes.
std::string SkinImagePath(const std::string& name);

// The profile every skinned dialog reads (nothing while the settings file is unset).
const SkinProfile* ProcessSkinProfile();

}  // namespace skin
