// CQVChatEx: the chat pane, an outside ActiveX control hosted in a child window. The client
// tells it who plays (the set-up), feeds it the final scores, writes points into its player
// list and asks it before leaving.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "chat_setup.h"
#include "chat_version.h"
#include "module_version_win.h"
#include "ole_host_win.h"
#include "wnd_win.h"

namespace chat {
constexpr const char* kChatModuleFile = "QVChatEx.dll";
// The installed module: the shared folder's file and its version (0.0.0.0 without either).
ChatModule InstalledChatModule();
}  // namespace chat

class CQVChatEx : public winfx::Wnd {
 public:
  static constexpr const wchar_t* kClassId = L"{BD09250B-AE60-4414-9421-9222D9D5DB9A}";

  CQVChatEx();
  ~CQVChatEx() override;

  // Creates the host window (visible child of parent, id) and the control filling it. The
  // module's version is read from the shared folder's file unless given (tests give a copy). False when either
  // cannot be created (logged). Needs OLE on this thread.
  bool Create(HWND parent, const RECT& rect, int id, const chat::ChatModule* module = nullptr);
  bool IsWindow() const { return hwnd_ && ::IsWindow(hwnd_) && host_.created(); }

  const chat::ChatModule& module() const { return module_; }
  bool ModuleAtLeast(const std::string& required) const {
    return ModuleVersionAtLeast(module_.version, ParseModuleVersion(required));
  }

  // Carries out calls in order; the sequence's field blocks stay where they are until the
  // last call returns. False at the first call the control refuses (logged; the rest is not
  // run: a half logged-in pane would only mislead).
  bool Run(const chat::Sequence& seq);
  // The set-up after creation: 53, the login, 50, 70, 41, 87 from 2.7.0.13, 72.
  bool RunSetup(const chat::LoginValues& values, const chat::LoginNames& names, const std::string& extraText);

  // Member 64 once per entry of a final score message body (0x80000233).
  int PassFinalScores(const uint8_t* body, size_t size);
  // Member 44: the player list's window (nullptr when the pane gives none).
  HWND PlayerList();
  // The points display: title and points of the row named `name`, `playerCount` times.
  void ShowPoints(const std::string& name, int32_t points, int playerCount);
  // Member 56. A pane that cannot be asked does not hold the client back.
  bool MayClose();
  // Member 75 with "\r\n<s=SIZE,c=#RR#GG#BB,b>" and the text; colour 0x00BBGGRR.
  void AppendChatLine(const std::string& text, COLORREF colour, int size);

 private:
  HRESULT Invoke(const chat::Call& call, const chat::Sequence* seq, winfx::Variant* result);

  winfx::OleHost host_;
  chat::ChatModule module_;
};
