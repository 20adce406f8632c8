#include "setting_ini.h"

// Off Windows there is no settings file beside the executable: the GPU stays on.
std::string ReadGpuSetting() { return "0"; }
