// The theme: a folder of skin pictures beside the program and its ".thm" layout,
// the frame size, four fonts and what the machine is (built once at start-up).
#pragma once

#include <windows.h>

#include <string>

#include "handles_win.h"
#include "system_info.h"
#include "theme_layout.h"

class CTheme {
 public:
  enum Font { kNormal, kSmall, kBold, kBoldSmall };

  CTheme() = default;
  ~CTheme();
  CTheme(const CTheme&) = delete;
  CTheme& operator=(const CTheme&) = delete;

  // The folder the theme's pictures and layout lie in; set before InitTheme.
  void SetProgramDir(const std::string& dir) { programDir_ = dir; }
  bool InitTheme(int width, int height);
  // Stores a new frame size only (the size toggle).
  void ReInitThemeSize(int width, int height);
  // Selects the background picture into the drawing context again.
  void SelectBackground();

  SystemInfo systemInfo;
  int isCapableMachine = 0;
  int isWin9x = 0;
  char themeName[32] = "";
  int width = 1024, height = 768;
  ThemeLayout layout;

  HDC MemDC() const { return memDC_.get(); }
  HBITMAP BackPicture() const { return Bitmap(backPicture_); }
  HBITMAP ButtonPicture(int i) const { return Bitmap(buttonPictures_[i]); }
  HBITMAP MessageDialogPicture(int i) const { return Bitmap(messageDialogPictures_[i]); }
  HBITMAP MessageButtonPicture() const { return Bitmap(messageButtonPicture_); }
  HFONT FontOf(Font f) const { return static_cast<HFONT>(fonts_[f].get()); }

 private:
  static HBITMAP Bitmap(const winfx::UniqueGdi& g) { return static_cast<HBITMAP>(g.get()); }
  void FillSystemInfo();
  bool LoadPictures();
  bool LoadLayout();
  void CreateFonts();
  // The first of the paths that loads.
  winfx::UniqueGdi LoadFirst(const std::initializer_list<std::string>& paths) const;
  winfx::UniqueGdi LoadThemePicture(const std::string& file) const;

  std::string programDir_;
  winfx::UniqueMemDc memDC_;
  winfx::UniqueGdi fonts_[4];
  winfx::UniqueGdi backPicture_, inactiveTitlePicture_, buttonPictures_[4], statePicture_;
  winfx::UniqueGdi messageDialogPictures_[2], messageButtonPicture_;
  winfx::UniqueGdi scrollbarPicture_, okButtonPicture_, logoPicture_;
  HGDIOBJ originalBitmap_ = nullptr;  // what memDC_ held before the background
};
