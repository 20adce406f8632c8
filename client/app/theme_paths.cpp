#include "theme_paths.h"

namespace {
constexpr char kPictureLetter = 'L';
std::string Folder(const std::string& programDir, const std::string& themeName) {
  return programDir + "\\" + themeName;
}
}  // namespace

std::string FolderPicture(const std::string& programDir, const std::string& themeName, const std::string& file) {
  return Folder(programDir, themeName) + "\\" + kPictureLetter + file;
}

std::vector<std::string> PictureCandidates(const std::string& programDir, const std::string& themeName,
                                           const std::string& file) {
  return {FolderPicture(programDir, themeName, file), themeName + "\\" + file};
}

std::vector<std::string> StatePictureCandidates(const std::string& programDir, const std::string& themeName) {
  return {Folder(programDir, themeName) + "\\state.bmp", themeName + "\\state.bmp"};
}

std::string LayoutFile(const std::string& programDir, const std::string& themeName) {
  return programDir + "\\" + themeName + ".thm";
}

std::string FontFile(const std::string& themeName) { return ".\\" + themeName + ".thm"; }
