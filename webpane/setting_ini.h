// Reads the engine's settings file "setting.ini" beside the running executable.
#pragma once

#include <string>

// Section "Settings", key "GPU"; "0" when the file or the key is missing.
std::string ReadGpuSetting();
