// The client's application object and its start sequence.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app_win.h"
#include "ole_host_win.h"
#include "theme_win.h"
#include "table_socket_win.h"

class CLoadingWnd;
class CMainFrame;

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
  CTheme theme;
  // The table socket: logged in at the start, left when the player leaves.
  CTableSocket socket;
  CMainFrame* mainFrame = nullptr;  // lives until the process ends
  int32_t pointsValue = 0;          // the first word of the last points message

  // Ends the client once the table is left: asks the main frame to leave when ready (or,
  // before it stands, leaves right after it is built).
  void RequestLeave();

 private:
  void ReadSharedFolder();
  void WriteKeyValues();
  bool StartGdiplus();
  bool JoinTable();
  bool ShowMainFrame(CLoadingWnd& loading);
  bool LogIn();

  bool leaveRequested_ = false;
  std::unique_ptr<winfx::OleScope> ole_;  // for the process's life
};

extern CTessaroApp theApp;

// Sends a message with an empty body and no wait (the keep-alive 0x201, 0x208 after the start).
void SendEmptyMessage(CQVSocket& socket, uint32_t id);
