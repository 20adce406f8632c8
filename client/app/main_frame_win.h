// The main frame: the program's one top-level window, borderless, painted from the theme,
// with four picture buttons and the game window that shows the game page.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "chat_ex_win.h"
#include "image_button_win.h"
#include "msg_header.h"
#include "wnd_win.h"

class CFlashGameWnd;
class CQVAdCtrl;

class CMainFrame : public winfx::Wnd {
 public:
  // Command ids of the four buttons, in the order of their pictures.
  enum : int { kSnapshot = 172, kSizeToggle = 173, kMinimise = 174, kClose = 175 };
  static constexpr UINT kLeaveWhenReady = WM_APP + 300;  // 0x812C
  static constexpr UINT_PTR kKeepAliveTimer = 2;
  // While the chat pane holds leaving back, the question is asked again on this timer.
  static constexpr UINT_PTR kLeaveRetryTimer = 3;
  static constexpr UINT kLeaveRetryMs = 200;
  static constexpr int kChatPaneId = 29741, kAdCtrlId = 111;

  CMainFrame();

  // The popup window titled "Tessaro" at (0, 0) of the given size; false when creation fails.
  bool Create(int width, int height);
  void Layout();

  int frameWidth = 1024, frameHeight = 768;
  CImageButton mainButtons[4];
  // Lives until the process ends, as the browser engine does.
  CFlashGameWnd* gameWnd = nullptr;
  // A child of the game window: the players, their points and the chat.
  CQVChatEx chatPane;
  // A child of the game window; null when the control could not be created (the area stays empty).
  CQVAdCtrl* adCtrl = nullptr;
  HACCEL accelTable = nullptr;

 private:
  LRESULT OnCreate();
  void OnPaint();
  void ApplyShape();
  LRESULT OnNcHitTest(WPARAM wp, LPARAM lp);
  LRESULT OnSysCommand(WPARAM wp, LPARAM lp);
  LRESULT OnCommand(WPARAM wp, LPARAM lp);
  void OnSizeToggle();
  void SetButtonPictures();
  void CreateGameWindow();
  bool CreateChatPane();
  void CreateAdControl();
  void InvalidateChatPane();
  void SetIconAndMenu();
  void InstallHandlers();
  void InstallSocketHooks();

  // Table events (the socket's hooks).
  void OnServerClosed(int reason);
  void OnServerMessage(const Message& m);
  void OnPointsMessage(const Message& m);
  void UpdatePointsDisplay(const std::string& name, int32_t points);
  void OnFinalScores(const Message& m);

  // Closing and leaving.
  void OnCloseRequest();
  // True when the player confirmed (or nothing needed asking).
  bool ConfirmExit();
  void LeaveWhenReady();

  bool confirming_ = false;  // the exit confirmation is open
  bool leaveHeldBack_ = false;  // the chat pane said no to leaving at least once
};
