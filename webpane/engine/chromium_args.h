// Chromium's command line for the pane's headless browser.
#pragma once

#include <string>
#include <vector>

// The fixed flags of a headless, quiet browser with DevTools on its pipe, then "--<switch>" for each
// engine switch in order, then the profile and (if any) disk cache folders.
std::vector<std::string> ChromiumArguments(const std::vector<std::string>& engine_switches,
                                           const std::string& user_data_dir,
                                           const std::string& disk_cache_dir);

// One argument quoted so that the Windows command-line rules give it back unchanged.
std::string QuoteWindowsArgument(const std::string& arg);
std::string JoinWindowsCommandLine(const std::vector<std::string>& args);
// The reverse, as the C runtime splits a command line.
std::vector<std::string> SplitWindowsCommandLine(const std::string& line);
