// The shared language file "LangRsc.ini": numbered texts, the port-80 service port
// for a game port, and where the file lies.
#pragma once

#include <string>

// The candidate file for the port-80 lookup, from the program folder (any case):
// the "Share" folder at or above it; see the .cpp.
std::string P80LangRscCandidate(const std::string& programDir);

// "%s\LangRsc.ini" in the shared folder ("Path" of the shared registry key).
std::string SharedLangRscPath(const std::string& sharedFolder);

// A "P80Port" value: its decimal number, 0 for empty, absent or outside 1..65535.
int ParseP80Port(const std::string& value);
