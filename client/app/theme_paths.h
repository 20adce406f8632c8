// Where the theme's files lie: pictures in "<program folder>\<theme>" with the letter L
// before their names, else under the theme's name relative to the current folder.
#pragma once

#include <string>
#include <vector>

// The two places tried for a picture, in order.
std::vector<std::string> PictureCandidates(const std::string& programDir, const std::string& themeName,
                                           const std::string& file);
// The state picture has no letter in front: "<folder>\state.bmp", then "<theme>\state.bmp".
std::vector<std::string> StatePictureCandidates(const std::string& programDir, const std::string& themeName);
// The pictures read from the theme folder alone (the prompt dialog's), with the letter.
std::string FolderPicture(const std::string& programDir, const std::string& themeName, const std::string& file);
// "<program folder>\<theme>.thm".
std::string LayoutFile(const std::string& programDir, const std::string& themeName);
// ".\<theme>.thm": the fonts are read relative to the current folder.
std::string FontFile(const std::string& themeName);
