// The client's application object and its start sequence.
#pragma once

#include <string>

#include "app_win.h"

class CTessaroApp : public winfx::App {
 public:
  bool InitInstance() override;
  int ExitInstance() override;
  bool PreTranslateMessage(MSG* msg) override;

  std::string langRscPath;  // "%s\LangRsc.ini" in the shared folder, "" without one
  std::string programDir;   // without trailing backslash
  std::string chatSkinFile, chatSkinBackup;
  bool watching = false;
  int playerCount = 0;
  char watchedPlayerName[32] = "";
  ULONG_PTR gdiplusToken = 0;

 private:
  void ReadSharedFolder();
  void WriteKeyValues();
  bool StartGdiplus();
  bool JoinTable();
};

extern CTessaroApp theApp;
