// CQVAdCtrl: the window in the main frame that hosts the advertisement control
// "QVAdCtrl.ocx" and hands it the frame, its option value and the content to show.
#pragma once

#include <windows.h>

#include <string>

#include "module_version.h"
#include "ole_host_win.h"
#include "wnd_win.h"

class CQVAdCtrl : public winfx::Wnd {
 public:
  static constexpr wchar_t kClassId[] = L"{11DC869E-8872-401D-BE9C-8B139E766743}";
  static constexpr char kFileName[] = "QVAdCtrl.ocx";

  // Reads the installed control's version (shared folder's "path" + "\QVAdCtrl.ocx").
  CQVAdCtrl();
  // The same with the control file given (tests, other folders).
  explicit CQVAdCtrl(const std::string& controlFile);
  ~CQVAdCtrl() override;

  // A visible child of `parent` with the control active in place inside; false when the
  // window or the control cannot be created.
  bool Create(HWND parent, const RECT& rect, UINT id);
  // Gives the control its owning window (dispatch 5) and the option value (dispatch 3).
  int Start(HWND owner, long option);
  // Hands the content to the control: 1 when a new control took it, 0 otherwise.
  int ShowContent(const std::string& path, bool show);

  bool isNewControl() const { return newControl_; }
  bool contentSet() const { return contentSet_; }
  const ModuleVersion& version() const { return version_; }
  winfx::OleHost& control() { return control_; }

 private:
  bool newControl_ = false;
  bool contentSet_ = false;
  ModuleVersion version_;
  std::string contentPath_;  // the text whose address dispatch 13 gets: lives as long as the control
  winfx::OleHost control_;
};
