// What the chat control shows: the table's players (name, value, title, points), the chat
// lines and an input line. Built inside the control's window.
#pragma once

#include <windows.h>

#include <string>

#include "chat_lines_win.h"

namespace qvchat {

class ChatPane {
 public:
  bool Create(HWND parent);
  void Destroy();
  void Layout(int width, int height);

  HWND PlayerList() const { return list_; }
  ChatLines& Lines() { return lines_; }
  void ShowInput(bool on);

  // The row of a player (added at the end when missing) with its value in column 1.
  // Returns the row, -1 when the list is not there.
  int SetPlayer(const std::wstring& name, const std::wstring& value);
  void ClearPlayers();

  // Who this pane speaks as (the logged-in player's name, GBK).
  void SetSpeaker(const std::string& gbkName) { speaker_ = gbkName; }

 private:
  static LRESULT CALLBACK InputProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void Send();

  HWND parent_ = nullptr, list_ = nullptr, input_ = nullptr;
  ChatLines lines_;
  std::string speaker_;
  bool inputShown_ = true;
};

}  // namespace qvchat
