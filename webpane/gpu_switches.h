// The engine switches chosen from the "GPU" value of "setting.ini".
#pragma once

#include <string>
#include <vector>

// atoi's reading: leading blanks, an optional sign, digits up to the first other character.
int ProfileInteger(const std::string& text);

// "disable-gpu" and "disable-gpu-compositing" for the browser process when the value reads
// as 1, then always "off-screen-rendering-enabled" and "background-color=black".
std::vector<std::string> EngineSwitches(const std::string& process_type,
                                        const std::string& gpu_value);
